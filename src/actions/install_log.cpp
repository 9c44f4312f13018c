/*
 * Builds the log section purely as text from the facts handed in; gathering those facts and
 * writing the result to disk are left to the caller.
 */
#include "actions/install_log_text.h"

namespace {

void AppendLine(String& text, const char* label, const String& value) {
  text += label;
  text += value;
  text += "\r\n";
}

}  // namespace

String InstallLogHeader(const InstallLogFacts& facts) {
  // The leading line break sets this section off from whatever the log file already ends with.
  String header = "\r\n";
  AppendLine(header, "Installation log for: ", facts.display_name);
  AppendLine(header, "Install date: ", FormatDateTime(facts.install_date, "d-M-yy h:ii:ssap", 0));
  if (facts.registered) AppendLine(header, "Install type: ", facts.reinstall ? "Reinstall" : "New");
  AppendLine(header, "Install location: ", facts.install_dir);
  AppendLine(header, "Installer version: ", "16.0");
  if (!facts.display_version.IsBlank()) AppendLine(header, "Product version: ", facts.display_version);
  header += "\r\n";
  return header;
}

String InstallLogSection(const InstallLogFacts& facts, const String& install_log, const String& report) {
  String section = InstallLogHeader(facts);
  // A blank log leaves out its closing line break too, so the report directly follows the header's
  // empty line.
  if (!install_log.IsBlank()) {
    section += install_log;
    section += "\r\n";
  }
  section += report;
  return section;
}
