// The file entries of the payload put on the machine, one after another, each through the steps of
// InstallFileEntry: target, queues, overwrite mode, replacement rules, shortcut, folder, records, write,
// font and report.
#include "actions/existing_file.h"
#include "actions/file_install.h"
#include "actions/file_version.h"
#include "actions/folder_variables.h"
#include "actions/fonts.h"
#include "actions/install_file_writer.h"
#include "actions/install_target.h"
#include "actions/restart_files.h"
#include "actions/write_behind_win.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/system_error.h"
#include "startup/archive.h"
#include "startup/archive_errors.h"
#include "startup/install_script_load.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "ui/progress.h"
#include "ui/text_table.h"
#include "uninstall/uninstall_files.h"

namespace {

constexpr uint32_t kKindShared = 1;
constexpr uint32_t kKindFont = 4;
constexpr uint32_t kKindShortcut = 5;
constexpr uint32_t kKindComServer = 7;
constexpr uint32_t kKindTypeLibrary = 8;
constexpr uint32_t kKindVersioned = 9;
constexpr uint32_t kOverwriteNever = 4;
constexpr uint32_t kOverwriteIfMissing = 8;
constexpr uint32_t kOverwriteIfMissingRecord = 12;
constexpr int kMessageFolderFailed = 25;
constexpr int kFirstPercent = 45;
constexpr int kPercentRange = 40;
constexpr int kDonePercent = 87;

bool IsPermanent(const FileEntry& entry) { return (entry.options & kEntryPermanent) != 0; }

// File and folder records are left for kinds 0, 5 and 9, unless the entry stays at uninstallation or the
// uninstaller removes the whole folder anyway.
bool LeavesRecords(const FileEntry& entry) {
  return IsRecordedKind(entry.kind) && !IsPermanent(entry) && !ProductFlagSet(kFlagRemoveWholeFolder);
}

// An existing file that an entry of kind 0, 5 or 9 leaves in place is still the product's.
void RecordKeptFile(const FileEntry& entry, const String& path) {
  if (IsRecordedKind(entry.kind) && !IsPermanent(entry)) RecordFile(path, kRecordFile);
}

TargetFolders CurrentTargetFolders() {
  const InstallFolders& folders = CurrentInstallFolders();
  TargetFolders target;
  target.install_dir = folders.install_dir;
  target.shared_dir = folders.shared_dir;
  target.uninstall_dir = folders.uninstall_dir;
  target.font_dir = FolderVariableValue(kFontDir);
  target.system_dir = FolderVariableValue(kSystemDir);
  return target;
}

// Shared files, COM servers and type libraries are counted and registered even when the entry is skipped.
void QueueEntry(InstallRun& run, const FileEntry& entry, const String& path) {
  if (entry.kind == kKindComServer) run.com_servers.Append(path);
  if (entry.kind == kKindTypeLibrary) run.type_libraries.Append(path);
  QueuedSharedFile shared;
  if (!SharedFileLine(entry.kind, entry.options, path, shared.entry)) return;
  shared.existed = FileExists(path);
  run.shared_files.Append(shared);
}

// False when the overwrite mode ends the entry.
bool PassesOverwriteMode(const FileEntry& entry, const String& path) {
  switch (entry.options & kEntryOverwriteMask) {
    case kOverwriteNever:
      return false;
    case kOverwriteIfMissing:
      return !FileExists(path);
    case kOverwriteIfMissingRecord:
      if (!FileExists(path)) return true;
      RecordKeptFile(entry, path);
      return false;
    default:
      return true;
  }
}

bool ExistingLastWrite(const String& path, DateTime& last_write) {
  ExistingFileFacts facts;
  if (!ReadExistingFileFacts(path, facts)) return false;
  last_write = facts.last_write;
  return true;
}

// Kinds 1 and 4: an existing file written at or after the entry's time is kept.
bool PassesDateRule(InstallRun& run, const FileEntry& entry, const String& path) {
  DateTime last_write;
  const bool current =
      ExistingLastWrite(path, last_write) && IsCurrentByDate(EntryDateTime(entry.file_time), last_write);
  run.install_log += path;
  run.install_log += current ? " is up to date.\r\n" : " is out of date and will be replaced.\r\n";
  return !current;
}

// Kinds 6 to 9: an existing file of the same or a newer version, or else of the same or a later time, is kept.
bool PassesVersionRule(InstallRun& run, const FileEntry& entry, const String& path) {
  const char* kept = nullptr;
  DateTime last_write;
  if (IsKeptByVersion(entry.text1, InstalledVersionText(path))) {
    kept = " was not installed because its version is not newer.\r\n";
  } else if (ExistingLastWrite(path, last_write) && IsKeptByDate(EntryDateTime(entry.file_time), last_write)) {
    kept = " was not installed because its date is not newer.\r\n";
  }
  run.install_log += path;
  if (!kept) {
    run.install_log += " is out of date and will be replaced.\r\n";
    return true;
  }
  run.install_log += kept;
  if (entry.kind == kKindVersioned) RecordKeptFile(entry, path);
  return false;
}

bool HasDateRule(const FileEntry& entry) { return entry.kind == kKindShared || entry.kind == kKindFont; }
bool HasReplacementRules(const FileEntry& entry) {
  return HasDateRule(entry) || (entry.kind >= 6 && entry.kind <= kKindVersioned);
}

// False when an existing file is kept; `existed` tells the writer that a file was there.
bool PassesReplacementRules(InstallRun& run, const FileEntry& entry, const String& path, bool& existed) {
  if (!HasReplacementRules(entry) || !FileExists(path)) return true;
  existed = true;
  return HasDateRule(entry) ? PassesDateRule(run, entry, path) : PassesVersionRule(run, entry, path);
}

void AddShortcutRecord(const FileEntry& entry, const String& path) {
  const uint32_t switches = entry.options & (kEntryDesktopShortcut | kEntryStartMenuShortcut);
  if (!(entry.kind == 0 && switches) && entry.kind != kKindShortcut) return;
  Shortcut shortcut;
  shortcut.target = path;
  shortcut.name = entry.text1;
  shortcut.icon = entry.text2;
  shortcut.arguments = entry.text3;
  shortcut.working_dir = entry.text5;
  shortcut.desktop = (entry.options & kEntryDesktopShortcut) ? 1 : 0;
  shortcut.start_menu = (entry.options & kEntryStartMenuShortcut) ? 1 : 0;
  shortcut.startup = entry.kind == kKindShortcut ? 1 : 0;
  shortcut.permanent = IsPermanent(entry) ? 1 : 0;
  shortcut.expand_target = 0;
  Settings().shortcuts.Append(shortcut);
}

// Creates the target's folder with its parents; false, reported, when it cannot be made. A folder is
// recorded when this run made it or when it lies inside InstallDir: one the user had elsewhere stays.
// The folder of the entry before is not made again: files come folder by folder.
bool PrepareFolder(InstallRun& run, const FileEntry& entry, const String& path) {
  const String folder = TargetFolderOf(path);
  const String& install_dir = CurrentInstallFolders().install_dir;
  if (IsSameFolder(folder, install_dir)) return true;
  if (!IsSameFolder(folder, run.prepared_folder)) {
    const bool existed = FolderExists(folder);
    if (!existed && !CreateFolderTree(folder)) {
      const String reason = LastErrorLine();
      run.error_report.AppendFormat("%s %s\r\n%s\r\nNot installed: %s\r\n\r\n",
                                    GetMessageText(kMessageFolderFailed), folder.c_str(), reason.c_str(), path.c_str());
      return false;
    }
    run.prepared_folder = folder;
    run.prepared_folder_existed = existed;
  }
  if (LeavesRecords(entry) && ShouldRecordFolder(folder, install_dir, !run.prepared_folder_existed))
    RecordFile(folder, kRecordFolder);
  return true;
}

// The entry's contents in memory, or in pieces from the cursor.
FileContents EntryContents(const FileEntry& entry, PayloadCursor& cursor) {
  FileContents contents = ContentsInMemory(entry.contents, entry.size);
  if (!entry.in_pieces) return contents;
  contents.pieces = &cursor;
  contents.checksum = entry.checksum;
  return contents;
}

// An entry with replacement rules reads the file it may replace and logs the outcome; any entry that
// reports, goes into another folder or to a file still being written waits for the files written behind.
bool MustWaitForWrites(const WriteBehind& behind, const FileEntry& entry, int choice, const String& path) {
  return choice == kTargetNotAbsolute || HasReplacementRules(entry) ||
         MustFinishBefore(behind, path, TargetFolderOf(path));
}

// Only an entry without those rules is written behind: the full write of one that failed takes no `existed`.
bool WritesBehind(WriteBehind& behind, InstallRun& run, const FileEntry& entry, const InstallTarget& target) {
  return !HasReplacementRules(entry) && CanWriteBehind(behind, entry.size, entry.in_pieces, target.path) &&
         WriteFileBehind(behind, run, target, entry.contents, entry.size, entry.file_time, entry.attributes);
}

void InstallFileEntry(InstallRun& run, WriteBehind& behind, const FileEntry& entry, const TargetFolders& folders,
                      PayloadCursor& cursor) {
  InstallTarget target;
  const int choice = ChooseInstallTarget(entry, folders, ExpandFolderVariables, target);
  if (choice == kTargetBadKind) ArchiveError(kErrorEntryKind);
  if (MustWaitForWrites(behind, entry, choice, target.path)) FinishWritesBehind(behind, run);
  if (choice == kTargetNotAbsolute) {
    // An empty or relative folder (no SharedDir, say) would put the file into the current folder.
    run.error_report.AppendFormat("Not installed: %s\r\nThe destination \"%s\" is not a full path.\r\n\r\n",
                                  target.name.c_str(), target.path.c_str());
    return;
  }
  const String& path = target.path;
  QueueEntry(run, entry, path);
  if (!PassesOverwriteMode(entry, path)) return;
  bool existed = false;
  if (!PassesReplacementRules(run, entry, path, existed)) return;
  AddShortcutRecord(entry, path);
  if (target.make_folder && !PrepareFolder(run, entry, path)) return;
  if (LeavesRecords(entry)) RecordFile(path, kRecordFile);
  if (WritesBehind(behind, run, entry, target)) return;
  FinishWritesBehind(behind, run);
  FileContents contents = EntryContents(entry, cursor);
  const bool written = WriteInstallFile(path, contents, entry.file_time, entry.attributes, existed, run.error_report,
                                        run.install_log);
  if (!written) return;  // a write that failed part way is reported as such, not as damage
  if (contents.taken && !StreamedContentsIntact(cursor, entry.checksum)) {
    // The payload read now differs from the one checked before the first file was written.
    RemoveFile(path, kRemoveNow);
    ArchiveError(kErrorEntryChecksum);
  }
  if (entry.kind == kKindFont) AddInstalledFont(run, entry, target, existed);
  ReportInstalled(run, target);
}

}  // namespace

void InstallFileEntries(InstallRun& run, PayloadCursor& cursor) {
  const int count = OpenedArchiveHeader().file_count;
  const TargetFolders folders = CurrentTargetFolders();
  WriteBehind behind;
  StartWriteBehind(behind);
  for (int i = 0; i < count; ++i) {
    SetItemProgressPercent(kFirstPercent + static_cast<int>(static_cast<int64_t>(i) * kPercentRange / count));
    FileEntry entry;
    NextFileEntry(cursor, entry);
    InstallFileEntry(run, behind, entry, folders, cursor);
  }
  StopWriteBehind(behind, run);
  if (run.fonts_added) BroadcastFontChange();
  SetProgressPercent(kDonePercent);
}
