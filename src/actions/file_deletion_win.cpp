// The deletions before extraction: each record's pattern expanded and listed under InstallDir, each match
// tested against the record's condition, deleted now or, when the record asks for it, at the next restart.
#include <windows.h>

#include "actions/deletion_condition.h"
#include "actions/deletion_guard.h"
#include "actions/existing_file.h"
#include "actions/file_deletion.h"
#include "actions/folder_variables.h"
#include "actions/restart_files.h"
#include "core/date_clock.h"
#include "core/file_walk.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "core/system_error.h"
#include "startup/archive_errors.h"
#include "startup/install_script_load.h"
#include "startup/process_state.h"

namespace {

// Tested as a bit, so options of 3 include it and options of 1 do not.
constexpr uint32_t kDeleteAtRestartOption = 0x2;

void DeleteMatchedFile(InstallRun& run, const FileDeletion& record, const String& path, const DateClock& clock) {
  ExistingFileFacts file;
  // A match that has vanished since the listing, or is a folder, is passed over silently.
  if (!ReadExistingFileFacts(path, file)) return;
  const DeletionVerdict verdict = EvaluateDeletionCondition(record.condition, record.value, file, clock);
  // This call is relied on to end the run: below it, every verdict except kDeletionKeep leads to
  // deletion.
  if (verdict == kDeletionInvalidDate) ArchiveError(kErrorDeletionDate);
  if (verdict == kDeletionKeep) return;
  // Windows refuses to delete a read-only file. This waits until the condition holds, so a file
  // that is kept also keeps its attributes.
  ClearProtectiveAttributes(path);
  if (RemoveFile(path, kRemoveNow)) {
    run.install_log.AppendFormat("Deleted file: %s\r\n", path.c_str());
    return;
  }
  // Taken before anything else can replace the system's last error; both log lines below use it.
  const String reason = LastErrorLine();
  if (!(record.options & kDeleteAtRestartOption)) {
    run.install_log.AppendFormat("Failed to delete file '%s': %s\r\n", path.c_str(), reason.c_str());
    return;
  }
  run.install_log.AppendFormat("File '%s' will be deleted after rebooting: %s\r\n", path.c_str(), reason.c_str());
  if (RemoveFile(path, kRemoveAtRestart)) {
    // The restart is asked for only once the deletion is registered, not merely because the file
    // was in use.
    SetProductFlag(kFlagRestartNeeded);
    return;
  }
  run.error_report.AppendFormat("Failed to register '%s' for deletion: %s\r\n", path.c_str(),
                                LastErrorLine().c_str());
}

// InstallDir as the file specification list takes it: made absolute against the current folder.
String ListBase(const String& install_dir) {
  // The guard treats a folder that is not absolute as protected, so a relative InstallDir must be
  // completed first or its recursive patterns would be refused. An empty one stands for the
  // current folder.
  const String current = CurrentFolder();
  if (install_dir.IsEmpty()) return current;
  String base = install_dir;
  MakeAbsolute(base, current);
  return base;
}

void DeleteRecordFiles(InstallRun& run, FileDeletion& record, const DateClock& clock) {
  // Copied before the expansion overwrites the record, because the guard looks for variable names:
  // once an empty %AppDataDir% has been expanded, "%AppDataDir%\*.tmp" is just "\*.tmp" and the
  // name is gone.
  const String pattern = record.pattern;
  ExpandFolderVariables(record.pattern);
  const String& install_dir = CurrentInstallFolders().install_dir;
  const String refusal = DeletionRefusalLine(pattern, record.pattern, ListBase(install_dir),
                                             GetStartupPaths().windows_dir, FolderVariableValue);
  // A refused record is logged and dropped before any folder is searched; the records after it
  // still run.
  if (!refusal.IsEmpty()) {
    run.install_log += refusal;
    return;
  }
  FileList list;
  ListFileSpecifications(record.pattern, install_dir, 0, nullptr, list);
  // The list is complete before the first deletion, so removing files cannot disturb the search.
  for (const String& path : list.paths) DeleteMatchedFile(run, record, path, clock);
}

}  // namespace

void DeleteListedFiles(InstallRun& run) {
  // Read once, so that the date values of all records are parsed against the same clock.
  const DateClock clock = SystemDateClock();
  for (FileDeletion& record : Settings().file_deletions) DeleteRecordFiles(run, record, clock);
}
