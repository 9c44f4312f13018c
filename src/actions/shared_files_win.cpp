// The steps after the files: SharedDLLs reference counts, with the SharedFiles text the uninstaller reads
// them back from, then COM servers (DllRegisterServer) and type libraries (OLE Automation).
#include <windows.h>
#include <ole2.h>

#include "actions/shared_file_list.h"
#include "actions/shared_files.h"
#include "core/registry_key.h"
#include "core/system_error.h"
#include "core/system_folder.h"

namespace {

constexpr char kSharedDllsKey[] = "Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr int kWidePathCapacity = MAX_PATH;  // 259 characters and the terminator

using ServerFunction = HRESULT(STDAPICALLTYPE*)();
using LoadTypeLibFunction = HRESULT(STDAPICALLTYPE*)(LPCOLESTR, ITypeLib**);
using RegisterTypeLibFunction = HRESULT(STDAPICALLTYPE*)(ITypeLib*, LPCOLESTR, LPCOLESTR);
using UnRegisterTypeLibFunction = HRESULT(STDAPICALLTYPE*)(REFGUID, WORD, WORD, LCID, SYSKIND);

// --- Reference counts ---

bool ListsPath(const Array<String>& paths, const String& path) {
  for (const String& listed : paths) {
    if (listed.EqualsIgnoreCase(path)) return true;
  }
  return false;
}

// The previous installation's reference: a count of 1 or less is the last one and removes the value.
void ReleaseReference(RegistryKey& key, const String& path) {
  const int64_t count = key.ReadNumber(path, 0);
  if (count <= 1) {
    key.DeleteValue(path);
  } else {
    key.WriteNumber(path, static_cast<int32_t>(count - 1), 0);
  }
}

// Raises each queued file's count and lists it. A file that belongs to no product (see
// IsForeignSharedFile) is listed with the keep marker, every time it is queued.
void CountQueuedFiles(InstallRun& run, RegistryKey& key, const Array<SharedFileEntry>& previous) {
  Array<String> kept;
  for (const QueuedSharedFile& queued : run.shared_files) {
    const String path = SplitSharedFileEntry(queued.entry).path;
    const int64_t count = key.ReadNumber(path, 0);
    key.WriteNumber(path, static_cast<int32_t>(count + 1), 0);
    const bool keep = ListsPath(kept, path) || IsForeignSharedFile(path, queued.existed, count, previous);
    if (keep) kept.Append(path);
    AppendSharedFileEntry(run.shared_files_text, keep ? KeptSharedFileEntry(queued.entry) : queued.entry);
  }
}

// --- COM servers ---

enum ServerCall : int { kServerNotLoaded, kServerNoFunction, kServerCalled };

// Loads the server with its own folder first in the search for the DLLs it imports (not the installer's
// folder) and calls one of its exported registration functions.
int CallServerFunction(const String& path, const char* name, HRESULT& result) {
  HMODULE library = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) return kServerNotLoaded;
  auto function = reinterpret_cast<ServerFunction>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  if (function) result = function();
  FreeLibrary(library);
  return function ? kServerCalled : kServerNoFunction;
}

void RegisterComServer(InstallRun& run, const String& path) {
  run.install_log.AppendFormat("Registering COM File \"%s\"...", path.c_str());
  HRESULT result = S_OK;
  const int call = CallServerFunction(path, "DllRegisterServer", result);
  if (call == kServerNotLoaded) {
    run.install_log += "LoadLibrary() Failed\r\n";
  } else if (call == kServerNoFunction) {
    run.install_log += "GetProcAddress(\"DllRegisterServer\") Failed\r\n";
  } else if (FAILED(result)) {
    run.install_log.AppendFormat("DllRegisterServer() Failed: 0x%08lX\r\n", static_cast<unsigned long>(result));
  } else {
    run.install_log += "OK\r\n";
  }
}

// --- Type libraries ---

// oleaut32 is loaded by its full path at the first use and stays loaded.
FARPROC OleAutomationFunction(const char* name) {
  static HMODULE library = LoadSystemLibrary("oleaut32.dll");
  return library ? GetProcAddress(library, name) : nullptr;
}

// The path as UTF-16 from the ANSI code page; false, rather than a cut path, past 259 characters.
bool WidePath(const String& path, WCHAR (&wide)[kWidePathCapacity]) {
  return MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, kWidePathCapacity) > 0;
}

// A failed OLE call leaves its HRESULT as the thread's last error when nothing more telling was set.
bool CheckResult(HRESULT result) {
  if (SUCCEEDED(result)) return true;
  if (GetLastError() == 0) SetLastError(static_cast<DWORD>(result));
  return false;
}

// The loaded type library of a file (wide holds the converted path); null on failure.
ITypeLib* LoadTypeLibrary(const String& path, WCHAR (&wide)[kWidePathCapacity]) {
  auto load = reinterpret_cast<LoadTypeLibFunction>(reinterpret_cast<void*>(OleAutomationFunction("LoadTypeLib")));
  if (!load || !WidePath(path, wide)) return nullptr;
  ITypeLib* library = nullptr;
  if (!CheckResult(load(wide, &library))) return nullptr;
  return library;
}

void RegisterTypeLibraryLogged(InstallRun& run, const String& path) {
  run.install_log.AppendFormat("Registering Type Library \"%s\"...", path.c_str());
  if (RegisterTypeLibrary(path)) {
    run.install_log += "OK\r\n";
    return;
  }
  const String reason = LastErrorText();
  run.install_log += "FAILED\r\n";
  run.install_log += reason;
  if (!run.install_log.EndsWith("\r") && !run.install_log.EndsWith("\n")) run.install_log += "\r\n";
}

}  // namespace

void CountSharedFiles(InstallRun& run) {
  run.shared_files_text = run.reinstall ? run.previous.shared_files : String();
  RegistryKey key;
  if (!key.OpenSoftwareKey(kSharedDllsKey, false, 0)) {
    run.error_report += "Registry error: unable to increment shared file reference counts.\r\n\r\n";
    return;
  }
  const Array<SharedFileEntry> previous = ReadSharedFileEntries(run.shared_files_text);
  for (const SharedFileEntry& entry : previous) ReleaseReference(key, entry.path);
  // Only the entries counted now are listed; anything the previous text held past its last entry goes.
  run.shared_files_text.Clear();
  CountQueuedFiles(run, key, previous);
}

void RegisterComServers(InstallRun& run) {
  for (const String& path : run.com_servers) RegisterComServer(run, path);
  for (const String& path : run.type_libraries) RegisterTypeLibraryLogged(run, path);
}

bool UnregisterComServer(const String& path) {
  HRESULT result = S_OK;
  return CallServerFunction(path, "DllUnregisterServer", result) == kServerCalled && SUCCEEDED(result);
}

bool RegisterTypeLibrary(const String& path) {
  ClearLastError();
  auto register_library =
      reinterpret_cast<RegisterTypeLibFunction>(reinterpret_cast<void*>(OleAutomationFunction("RegisterTypeLib")));
  WCHAR wide[kWidePathCapacity];
  ITypeLib* library = register_library ? LoadTypeLibrary(path, wide) : nullptr;
  if (!library) return false;
  const HRESULT result = register_library(library, wide, nullptr);
  library->Release();
  return CheckResult(result);
}

bool UnregisterTypeLibrary(const String& path) {
  ClearLastError();
  auto unregister_library = reinterpret_cast<UnRegisterTypeLibFunction>(
      reinterpret_cast<void*>(OleAutomationFunction("UnRegisterTypeLib")));
  WCHAR wide[kWidePathCapacity];
  ITypeLib* library = unregister_library ? LoadTypeLibrary(path, wide) : nullptr;
  if (!library) return false;
  TLIBATTR* attributes = nullptr;
  HRESULT result = library->GetLibAttr(&attributes);
  if (SUCCEEDED(result)) {
    result = unregister_library(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                                attributes->lcid, attributes->syskind);
    library->ReleaseTLibAttr(attributes);
  }
  library->Release();
  return CheckResult(result);
}
