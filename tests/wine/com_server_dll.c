// A COM server for the registration tests. DllRegisterServer writes a value named after the DLL's own path
// under HKEY_LOCAL_MACHINE\Software\Varnobe Tests\COM Servers, so that several copies of it are told apart;
// DllUnregisterServer deletes that value again. Built with REGISTRATION_FAILS, DllRegisterServer writes
// nothing and reports SELFREG_E_CLASS, as a server whose registration went wrong does.
#include <windows.h>

static HINSTANCE module_instance;
static const char kMarkerKey[] = "Software\\Varnobe Tests\\COM Servers";

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) module_instance = instance;
  return TRUE;
}

static HKEY OpenMarkerKey(void) {
  HKEY key = NULL;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kMarkerKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS) {
    return NULL;
  }
  return key;
}

static BOOL OwnPath(char* path) {
  DWORD length = GetModuleFileNameA(module_instance, path, MAX_PATH);
  return length > 0 && length < MAX_PATH;
}

__declspec(dllexport) HRESULT WINAPI DllRegisterServer(void) {
#ifdef REGISTRATION_FAILS
  return (HRESULT)0x80040201L;
#else
  char path[MAX_PATH];
  HKEY key;
  LONG result;
  if (!OwnPath(path) || !(key = OpenMarkerKey())) return E_FAIL;
  result = RegSetValueExA(key, path, 0, REG_SZ, (const BYTE*)"registered", 11);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? S_OK : E_FAIL;
#endif
}

__declspec(dllexport) HRESULT WINAPI DllUnregisterServer(void) {
  char path[MAX_PATH];
  HKEY key;
  LONG result;
  if (!OwnPath(path) || !(key = OpenMarkerKey())) return E_FAIL;
  result = RegDeleteValueA(key, path);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? S_OK : E_FAIL;
}
