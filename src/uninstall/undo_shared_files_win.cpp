// Releasing the product's references to shared files, and removing the files no product needs any more.
#include <windows.h>

#include "actions/existing_file.h"
#include "actions/restart_files.h"
#include "actions/shared_file_list.h"
#include "actions/shared_files.h"
#include "core/registry_key.h"
#include "startup/install_script.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "ui/message_format.h"
#include "ui/text_table.h"
#include "uninstall/undo_actions.h"

namespace {

constexpr char kSharedDllsKey[] = "Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// Lowers the file's count; true when this was its last reference. A count of 0 or less is a last reference
// too, whose value goes as well. A file the list does not count is not this product's to release.
bool ReleaseLastReference(RegistryKey& shared_dlls, const String& path) {
  if (!shared_dlls.ValueExists(path)) return false;
  const int64_t count = shared_dlls.ReadNumber(path, 0);
  if (count > 1) {
    shared_dlls.WriteNumber(path, static_cast<int32_t>(count - 1), 0);
    return false;
  }
  shared_dlls.DeleteValue(path);
  return true;
}

bool UserAgreesToDelete(const String& path) {
  if (Process().AutomaticMode || !ProductFlagSet(kFlagConfirmSharedRemoval)) return true;
  const String question = FormatMessageText(59, "%s", path.c_str());
  return MessageBoxA(static_cast<HWND>(OwnerWindow()), question.c_str(), GetMessageText(35),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void RemoveUnsharedFile(const SharedFileEntry& entry) {
  if (entry.keep) return;
  if (entry.com_server) UnregisterComServer(entry.path);
  if (entry.type_library) UnregisterTypeLibrary(entry.path);
  if (FileExists(entry.path) && UserAgreesToDelete(entry.path)) RemoveFile(entry.path, kRemoveNow);
}

}  // namespace

bool ReleaseSharedFiles(const String& shared_files) {
  if (shared_files.IsEmpty()) return true;
  RegistryKey shared_dlls;
  if (!shared_dlls.OpenSoftwareKey(kSharedDllsKey, false, 0)) return false;
  for (const SharedFileEntry& entry : ReadSharedFileEntries(shared_files)) {
    if (ReleaseLastReference(shared_dlls, entry.path)) RemoveUnsharedFile(entry);
  }
  return true;
}
