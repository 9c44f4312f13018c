/*
 * Builds the whole text in memory and writes it in one call, both at the end of an installation's
 * recording and when the uninstaller saves what it could not remove.
 */
#include "uninstall/uninstall_data.h"

#include "actions/folder_variables.h"
#include "core/file.h"
#include "core/path.h"
#include "core/system_error.h"
#include "ui/text_table.h"
#include "uninstall/uninstall_data_text.h"
#include "uninstall/uninstall_files.h"

namespace {

constexpr int kMessageNotWritten = 31;

}  // namespace

bool WriteUninstallData(const String& path, const String& file_list, const String& associations) {
  const String text = UninstallDataText(file_list, GetMessageText, associations);
  return WriteWholeFile(path, text.c_str(), text.Length());
}

void SaveUninstallData(InstallRun& run) {
  const String path = JoinPath(CurrentInstallFolders().uninstall_dir, "Uninstall.DAT");
  if (WriteUninstallData(path, RecordedFileList(), run.associations)) return;
  // Fetched before GetMessageText and the formatting, since calls made there could replace the
  // thread's last error.
  const String reason = LastErrorLine();
  run.error_report.AppendFormat("%s %s\r\n%s\r\n", GetMessageText(kMessageNotWritten), path.c_str(), reason.c_str());
}
