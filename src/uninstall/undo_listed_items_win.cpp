// Removing the files, class keys and folders of Uninstall.DAT's file list.
#include "actions/existing_file.h"
#include "actions/restart_files.h"
#include "core/folder.h"
#include "ui/progress.h"
#include "ui/text_table.h"
#include "uninstall/classes_key.h"
#include "uninstall/folder_guard.h"
#include "uninstall/folder_removal.h"
#include "uninstall/listed_items.h"
#include "uninstall/undo_actions.h"
#include "uninstall/uninstall_files.h"

namespace {

// A file that is there but does not go is reported and listed again for the next uninstallation.
void RemoveListedFile(const String& path, int percent, String& error_report) {
  SetItemProgressPercent(percent);
  SetProgressText(path.c_str());
  if (!FileExists(path) || RemoveFile(path, kRemoveNow)) return;
  error_report.AppendFormat("%s %s\r\n", GetMessageText(58), path.c_str());
  RecordFile(path, kRecordFile);
}

// Each folder goes when empty, then the folders above it while they are empty, up to the installation
// folder or any other guarded folder. A folder that stays is listed again, so that the next uninstallation
// tries once more.
void RemoveListedFolders(Array<String>& folders) {
  SortLongestFirst(folders);
  const Array<String> guarded = GuardedFolders(true);
  for (const String& folder : folders) {
    SetProgressText(folder.c_str());
    if (!RemoveEmptyFolders(folder, guarded) && FolderExists(folder)) RecordFile(folder, kRecordFolder);
  }
}

}  // namespace

void RemoveListedItems(const String& file_list, String& error_report) {
  const Array<String> lines = FileListLines(file_list);
  Array<String> folders;
  for (int k = 0; k < lines.Count(); ++k) {
    const ListedItem item = ReadListedItem(lines[k]);
    switch (item.kind) {
      case kListedFile: RemoveListedFile(item.path, ListedFilePercent(k, lines.Count()), error_report); break;
      case kListedFolder: folders.Append(item.path); break;
      case kListedClassKey: DeleteClassesKey(item.path); break;
      case kListedNothing: break;
    }
  }
  RemoveListedFolders(folders);
}
