// Shared-file counts and COM and type-library registration on Wine's registry, with the test COM servers and
// type library built beside this program. Counts are kept under value names in C:\Varnobe Shared.
#include <windows.h>

#include <gtest/gtest.h>

#include "actions/shared_files.h"
#include "core/file.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/registry_key.h"
#include "core/system_folder.h"

namespace {

// Drives the shared-file counting and the COM and type-library registration with real files and
// registry keys. The counting cases set starting counts, fill an InstallRun with queued entries
// and the previous installation's list, and then compare the new counts and the list written for
// this run. The registration cases copy the test server and library into the folder, register
// them, and check the log and the keys left behind. The fixture only creates the folder, so files
// and counts outlive a case and each case must set up those it depends on.
constexpr char kSharedDlls[] = "Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr char kFolder[] = "C:\\Varnobe Shared";
constexpr char kTypeLibraryKey[] = "TypeLib\\{8D5E2A51-3C47-4B8E-9F1A-6A2B7C3D4E51}\\1.2";
// The test COM server keeps a value here, named by its own path, for as long as it is registered.
constexpr char kMarkerKey[] = "Software\\Varnobe Tests\\COM Servers";

String InFolder(const char* name) { return JoinPath(kFolder, name); }
String Beside(const char* name) { return JoinPath(FolderPart(ProgramFilePath()), name); }

// The SharedDLLs count of a path; -1 when it has none.
int64_t Count(const String& path) {
  RegistryKey key;
  // The open result is used as a truth value, zero being failure. The value is looked up second
  // because that needs the open key. The whole path, backslashes included, is the value's name.
  if (!key.OpenSoftwareKey(kSharedDlls, false, 0) || !key.ValueExists(path)) return -1;
  return key.ReadNumber(path, -1);
}

// A negative count removes the value, matching the -1 that Count returns for none. A failed ASSERT
// leaves only this helper, not the calling test.
void SetCount(const String& path, int64_t count) {
  RegistryKey key;
  ASSERT_TRUE(key.OpenSoftwareKey(kSharedDlls, false, 0));
  if (count < 0) {
    key.DeleteValue(path);
  } else {
    ASSERT_TRUE(key.WriteNumber(path, static_cast<int32_t>(count), 0));
  }
}

// The entry is the path, optionally followed by one mark character; existed tells whether the file
// was there before the installation.
QueuedSharedFile Queued(const String& entry, bool existed) {
  QueuedSharedFile queued;
  queued.entry = entry;
  queued.existed = existed;
  return queued;
}

bool KeyExists(HKEY root, const char* path) {
  RegistryKey key;
  // Opening read-only keeps the check from creating the key it asks about.
  return key.OpenKey(root, path, kRegReadOnly) != kRegOpenFailed;
}

class SharedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateFolderTree(kFolder)); }
};

TEST_F(SharedFilesTest, AReinstallReleasesTheEarlierReferencesBeforeCounting) {
  const String a = InFolder("A.DLL"), many = InFolder("many.dll"), last = InFolder("last.dll");
  const String fresh = InFolder("new.dll");
  SetCount(a, 1);
  SetCount(many, 3);
  SetCount(last, 1);
  SetCount(fresh, -1);
  InstallRun run;
  run.reinstall = true;
  // The list holds quoted entries separated by semicolons, each with its mark inside the quotes:
  // "^" for A.DLL, none for many.dll and a space for last.dll.
  run.previous.shared_files = "\"" + a + "^\";\"" + many + "\";\"" + last + " \"";
  run.shared_files.Append(Queued(a + "^", true));  // the earlier installation brought it
  run.shared_files.Append(Queued(fresh, false));
  CountSharedFiles(run);
  // A.DLL is released from 1 to 0 and counted again, giving 1. It existed, yet gets no extra
  // reference, because the previous list names it.
  EXPECT_EQ(Count(a), 1);
  // The other two are released but not queued again: many.dll drops from 3 to 2, and last.dll from
  // 1 to 0, which removes its value.
  EXPECT_EQ(Count(many), 2);
  EXPECT_EQ(Count(last), -1);
  EXPECT_EQ(Count(fresh), 1);
  EXPECT_STREQ(run.shared_files_text.c_str(), ("\"" + a + "^\";\"" + fresh + "\"").c_str());
  EXPECT_TRUE(run.error_report.IsEmpty());
}

TEST_F(SharedFilesTest, AFileNoProductCountedIsListedAsKept) {
  const String system = InFolder("system.dll"), other = InFolder("other.tlb"), stale = InFolder("stale.dll");
  SetCount(system, -1);
  SetCount(other, 2);
  SetCount(stale, 5);
  InstallRun run;
  run.previous.shared_files = "\"" + stale + "\"";  // not a reinstall: nothing is released
  run.shared_files.Append(Queued(system + "^", true));
  run.shared_files.Append(Queued(other + "\xA9", true));
  run.shared_files.Append(Queued(system + "^", true));  // queued again: still the system's file
  CountSharedFiles(run);
  // The file existed without a count, so it goes from none to 2 rather than 1, and a single later
  // release still leaves a reference. Its second entry adds nothing.
  EXPECT_EQ(Count(system), 2);
  EXPECT_EQ(Count(other), 3);
  EXPECT_EQ(Count(stale), 5);
  // The "^" of the uncounted file becomes a space in both of its entries. The file that already
  // had a count keeps its mark.
  EXPECT_STREQ(run.shared_files_text.c_str(),
               ("\"" + system + " \";\"" + other + "\xA9\";\"" + system + " \"").c_str());
}

TEST_F(SharedFilesTest, ComServersAndTypeLibrariesAreRegisteredAndLogged) {
  const String server = InFolder("server.dll"), library = InFolder("library.tlb");
  const String not_a_dll = InFolder("text.dll"), missing = InFolder("missing.tlb");
  ASSERT_TRUE(CopyFileA(Beside("com_server.dll").c_str(), server.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(Beside("type_library.tlb").c_str(), library.c_str(), FALSE));
  ASSERT_TRUE(WriteWholeFile(not_a_dll, "text", 4));
  // A file left by an earlier run would turn the expected failure into something else.
  DeleteFileA(missing.c_str());
  InstallRun run;
  // The four servers end at different stages: registered, DllRegisterServer returning an error, no
  // such export, and not loadable at all. A failure must not stop the entries after it.
  run.com_servers.Append(server);
  run.com_servers.Append(Beside("com_server_failing.dll"));
  run.com_servers.Append(Beside("version_none.dll"));
  run.com_servers.Append(not_a_dll);
  run.type_libraries.Append(library);
  run.type_libraries.Append(missing);
  RegisterComServers(run);
  // Taking lines off the front consumes the text, so a copy is used and the run's own log stays
  // whole for the check of its ending.
  String log = run.install_log;
  const String expected[] = {
      "Registering COM File \"" + server + "\"...OK",
      "Registering COM File \"" + Beside("com_server_failing.dll") + "\"...DllRegisterServer() Failed: 0x80040201",
      "Registering COM File \"" + Beside("version_none.dll") + "\"...GetProcAddress(\"DllRegisterServer\") Failed",
      "Registering COM File \"" + not_a_dll + "\"...LoadLibrary() Failed",
      "Registering Type Library \"" + library + "\"...OK",
      "Registering Type Library \"" + missing + "\"...FAILED",
  };
  for (const String& line : expected) EXPECT_STREQ(log.TakeFirstLine().c_str(), line.c_str());
  // The six expected lines are gone by now, so what remains belongs to the last failure.
  EXPECT_FALSE(log.IsBlank()) << "the system's reason follows FAILED";
  EXPECT_TRUE(run.install_log.EndsWith("\r\n"));

  RegistryKey marker;
  ASSERT_TRUE(marker.OpenKey(HKEY_LOCAL_MACHINE, kMarkerKey, kRegReadOnly));
  EXPECT_STREQ(marker.ReadText(server, "").c_str(), "registered");
  EXPECT_FALSE(marker.ValueExists(Beside("com_server_failing.dll")));
  EXPECT_TRUE(UnregisterComServer(server));
  // The key opened before the call is still usable, since each check asks the registry again.
  EXPECT_FALSE(marker.ValueExists(server));
  EXPECT_FALSE(UnregisterComServer(server)) << "its DllUnregisterServer fails: nothing to remove";
  EXPECT_FALSE(UnregisterComServer(Beside("version_none.dll")));
  EXPECT_FALSE(UnregisterComServer(not_a_dll));
  EXPECT_TRUE(UnregisterTypeLibrary(library));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kTypeLibraryKey));
}

TEST_F(SharedFilesTest, TypeLibraryPathsAreAnsiAndNeverCut) {
  // 0x80 is a letter of the ANSI code page; the C runtime's conversion would pass it on as U+0080.
  const String library = InFolder("price \x80 list.tlb");
  ASSERT_TRUE(CopyFileA(Beside("type_library.tlb").c_str(), library.c_str(), FALSE));
  ASSERT_TRUE(RegisterTypeLibrary(library));
  RegistryKey key;
  // The library's file path is the default value of this key, hence the empty value name below.
  ASSERT_TRUE(key.OpenKey(HKEY_CLASSES_ROOT, String(kTypeLibraryKey) + "\\0\\win32", kRegReadOnly));
  EXPECT_STREQ(key.ReadText("", "").c_str(), library.c_str());
  // Unregistering removes this branch, so no handle into it is kept open.
  key.CloseEveryKey();
  EXPECT_TRUE(UnregisterTypeLibrary(library));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kTypeLibraryKey));

  // Three characters, filled up with x to 255, plus the four of ".tlb" make 259. With the
  // terminating null that is exactly MAX_PATH, 260; one more character no longer fits.
  String longest = "C:\\";
  while (longest.Length() < 259 - 4) longest += 'x';
  longest += ".tlb";
  String too_long = longest;
  too_long.Insert(3, "y");
  ASSERT_EQ(too_long.Length(), 260);
  EXPECT_FALSE(RegisterTypeLibrary(too_long));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_FALSE(RegisterTypeLibrary(longest));  // converted whole, but no such file
  // Both paths fail, so only the error code tells a path that was too long from one that was
  // converted and not found.
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
