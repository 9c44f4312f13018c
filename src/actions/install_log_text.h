// actions/install_log_text.h
// The section an installation appends to Install.LOG:
//   "\r\nInstallation log for: <display name>\r\n"
//   "Install date: <d-M-yy h:ii:ssap>\r\n"
//   "Install type: Reinstall|New\r\n"     only for products registered for uninstallation
//   "Install location: <InstallDir>\r\n"
//   "Installer version: 16.0\r\n"
//   "Product version: <version>\r\n"      only when the version is not blank
//   "\r\n"
// then the InstallLog and an empty line (when the log is not blank), then the error report. Every piece is
// appended as it stands, so texts of any length arrive whole.
#pragma once

#include "core/date.h"
#include "core/string.h"

struct InstallLogFacts {
  String display_name;
  DateTime install_date;  // local time
  bool registered = false;  // ProductFlags bit 2
  bool reinstall = false;
  String install_dir;
  String display_version;
};

String InstallLogHeader(const InstallLogFacts& facts);
// The whole section: header, the InstallLog and "\r\n" unless it is blank, the report.
String InstallLogSection(const InstallLogFacts& facts, const String& install_log, const String& report);
