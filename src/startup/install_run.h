// startup/install_run.h
// The run state of one installation: made by the installation sequence, handed to every step after it and
// alive until the process ends. Each value lives here and nowhere else; the folders (InstallDir,
// UninstallDir, SharedDir) are the folder variables' own (actions/folder_variables.h), the flag word is
// Process().ProductFlags and the settings are Settings().
#pragma once

#include "core/array.h"
#include "core/string.h"

// What an earlier registration of the same product left in its uninstall record.
struct PreviousInstall {
  String install_location;  // InstallLocation, "" when missing
  String display_version;   // DisplayVersion
  String shared_files;      // SharedFiles
  String product_fonts;     // ProductFonts
  bool exists = false;      // the location is not empty and names an existing folder
};

// A shared file queued by the file installation: its target followed by its marker, and whether a file was
// there before this run wrote anything to that target.
struct QueuedSharedFile {
  String entry;
  bool existed = false;
};

struct InstallRun {
  bool reinstall = false;  // an earlier installation of the product is installed over
  PreviousInstall previous;

  // The two texts of the run: the failures the user is shown at the end, and the account of what was done
  // (saved as Install.LOG). A run whose error report is not empty at the end has failed.
  String error_report;
  String install_log;

  // Filled by the file installation for the steps after it, in entry order.
  Array<QueuedSharedFile> shared_files;
  Array<String> com_servers;     // kind 7 targets, registered with DllRegisterServer
  Array<String> type_libraries;  // kind 8 targets
  String product_fonts;          // "\"name\" \"file\" " pairs, saved as ProductFonts
  bool fonts_added = false;
  bool desktop_shortcut_made = false;
  String prepared_folder;               // the folder made (or found) for the entry before
  bool prepared_folder_existed = false;  // it was there before this run
  String associations;  // the [Associations] lines of Uninstall.DAT, "%s~!~%s~!~%s\r\n" each
  String shared_files_text;  // the SharedFiles value of the uninstall record, made by the shared-file counts

  // The uninstaller and its arguments, composed at the registration step.
  String uninstaller_path;
  String uninstaller_arguments;
};
