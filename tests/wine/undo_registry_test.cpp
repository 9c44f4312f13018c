// The uninstaller's registry undo actions on Wine's registry: associations with and without backups, keys
// other programs share, the product's own keys under both roots, and the SharedDLLs counts with the files
// they keep.
#include <windows.h>

#include <gtest/gtest.h>

#include "actions/association_backup.h"
#include "core/file.h"
#include "core/path.h"
#include "core/registry_key.h"
#include "core/startup_paths.h"
#include "core/system_folder.h"
#include "startup/process_state.h"
#include "uninstall/folder_removal.h"
#include "uninstall/undo_actions.h"

namespace {

constexpr char kDisplayName[] = "Undo\\Test\r\nProduct";  // the backup name drops the backslash and line break
constexpr char kClassesKeys[][24] = {".vundo", ".vundo2", "VarnobeUndo.Document", "VarnobeUndo.Other"};

// Writes the default value (or a named one) of a key under HKEY_CLASSES_ROOT, creating the key.
void SetClassesValue(const char* path, const char* name, const char* text) {
  RegistryKey key;
  ASSERT_NE(key.OpenKey(HKEY_CLASSES_ROOT, path, 0), kRegOpenFailed) << path;
  key.WriteText(name, text, 0);
}

bool ClassesKeyExists(const char* path) {
  RegistryKey key;
  return key.OpenKey(HKEY_CLASSES_ROOT, path, kRegOpenOnly) != kRegOpenFailed;
}

// The value's text, or "(none)" when the key or the value is missing.
String ClassesValue(const char* path, const char* name) {
  RegistryKey key;
  if (key.OpenKey(HKEY_CLASSES_ROOT, path, kRegOpenOnly) == kRegOpenFailed || !key.ValueExists(name)) {
    return "(none)";
  }
  return key.ReadText(name, "");
}

// What an association's installation leaves: the extension naming the class, the class with its
// description, icon and verb, each replaced default saved under the backup name.
void Associate(const char* extension, const char* file_class, const char* verb) {
  SetClassesValue(extension, "", file_class);
  SetClassesValue(file_class, "", "Undo test document");
  SetClassesValue((String(file_class) + "\\DefaultIcon").c_str(), "", "C:\\App\\app.exe,1");
  SetClassesValue((String(file_class) + "\\shell\\" + verb).c_str(), "", "&Open with the tool");
  SetClassesValue((String(file_class) + "\\shell\\" + verb + "\\command").c_str(), "", "C:\\App\\app.exe \"%1\"");
}

class UndoAssociationsTest : public ::testing::Test {
 protected:
  void SetUp() override { TearDown(); }
  void TearDown() override {
    RegistryKey root;
    root.OpenKey(HKEY_CLASSES_ROOT, "", kRegOpenOnly);
    for (const char* key : kClassesKeys) root.DeleteSubKey(key, 0);
  }
  const String backup_ = AssociationBackupName(kDisplayName);
};

Array<AssociationTriple> Triples(std::initializer_list<AssociationTriple> list) {
  Array<AssociationTriple> triples;
  for (const AssociationTriple& triple : list) triples.Append(triple);
  return triples;
}

TEST_F(UndoAssociationsTest, FreshClassGoesWithItsExtensions) {
  Associate(".vundo", "VarnobeUndo.Document", "open");
  SetClassesValue(".vundo2", "", "VarnobeUndo.Document");  // a second extension of the same class
  RestoreAssociations(
      Triples({{".vundo", "VarnobeUndo.Document", "open"}, {".vundo2", "VarnobeUndo.Document", "open"}}), kDisplayName);
  EXPECT_FALSE(ClassesKeyExists("VarnobeUndo.Document"));
  EXPECT_FALSE(ClassesKeyExists(".vundo"));
  EXPECT_FALSE(ClassesKeyExists(".vundo2"));
}

TEST_F(UndoAssociationsTest, BackupsComeBackAndKeepTheirKeys) {
  // Before the installation .vundo named VarnobeUndo.Other, and the class had another description and verb.
  Associate(".vundo", "VarnobeUndo.Document", "open");
  SetClassesValue(".vundo", backup_.c_str(), "VarnobeUndo.Other");
  SetClassesValue("VarnobeUndo.Document", backup_.c_str(), "Earlier description");
  SetClassesValue("VarnobeUndo.Document\\shell\\open\\command", backup_.c_str(), "C:\\Other\\other.exe \"%1\"");
  SetClassesValue("VarnobeUndo.Document\\shell\\print\\command", "", "C:\\Other\\other.exe /p \"%1\"");
  RestoreAssociations(Triples({{".vundo", "VarnobeUndo.Document", "open"}}), kDisplayName);

  EXPECT_STREQ(ClassesValue(".vundo", "").c_str(), "VarnobeUndo.Other");
  EXPECT_STREQ(ClassesValue(".vundo", backup_.c_str()).c_str(), "(none)");
  EXPECT_STREQ(ClassesValue("VarnobeUndo.Document", "").c_str(), "Earlier description");
  EXPECT_STREQ(ClassesValue("VarnobeUndo.Document\\shell\\open\\command", "").c_str(), "C:\\Other\\other.exe \"%1\"");
  EXPECT_STREQ(ClassesValue("VarnobeUndo.Document\\shell\\print\\command", "").c_str(),
               "C:\\Other\\other.exe /p \"%1\"");
  EXPECT_FALSE(ClassesKeyExists("VarnobeUndo.Document\\DefaultIcon"));  // the icon had no earlier value
}

TEST_F(UndoAssociationsTest, OtherProgramsDataKeepsTheKeys) {
  // The class holds a value of another program, and another verb; the extension was taken over since.
  Associate(".vundo", "VarnobeUndo.Document", "open");
  SetClassesValue("VarnobeUndo.Document", "FriendlyTypeName", "Other program's name");
  SetClassesValue("VarnobeUndo.Document\\shell\\edit\\command", "", "C:\\Other\\edit.exe \"%1\"");
  SetClassesValue(".vundo", "", "VarnobeUndo.Other");
  SetClassesValue(".vundo", backup_.c_str(), "Stale backup");
  RestoreAssociations(Triples({{".vundo", "VarnobeUndo.Document", "open"}}), kDisplayName);

  EXPECT_FALSE(ClassesKeyExists("VarnobeUndo.Document\\shell\\open"));
  EXPECT_TRUE(ClassesKeyExists("VarnobeUndo.Document\\shell\\edit\\command"));
  EXPECT_STREQ(ClassesValue("VarnobeUndo.Document", "FriendlyTypeName").c_str(), "Other program's name");
  EXPECT_STREQ(ClassesValue(".vundo", "").c_str(), "VarnobeUndo.Other");  // not restored: no longer ours
  EXPECT_STREQ(ClassesValue(".vundo", backup_.c_str()).c_str(), "Stale backup");

  // Without the other verb, the class still holds a value of its own: it stays, as does its extension.
  RegistryKey root;
  root.OpenKey(HKEY_CLASSES_ROOT, "", kRegOpenOnly);
  root.DeleteSubKey("VarnobeUndo.Document\\shell", 0);
  SetClassesValue(".vundo", "", "VarnobeUndo.Document");
  RestoreAssociations(Triples({{".vundo", "VarnobeUndo.Document", "open"}}), kDisplayName);
  EXPECT_TRUE(ClassesKeyExists("VarnobeUndo.Document"));
  EXPECT_STREQ(ClassesValue(".vundo", "").c_str(), "Stale backup");
}

constexpr char kProductKeys[] = "VarnobeUndoVendor";

class UndoProductKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { TearDown(); }
  void TearDown() override {
    RegistryKey key;
    for (bool per_user : {false, true}) key.DeleteSoftwareKey(kProductKeys, per_user, 0);
    key.DeleteSoftwareKey("VarnobeUndoRecord", false, 0);
  }
};

TEST_F(UndoProductKeysTest, ProductKeyAndEmptyParentsUnderBothRoots) {
  struct {
    const char* product_registry;
    const char* sibling;  // a key of another product below the same vendor, or none
    bool vendor_stays;
  } cases[] = {
      {"VarnobeUndoVendor\\Product\\Settings", nullptr, false},
      {"VarnobeUndoVendor\\Product\\Settings\\", nullptr, false},  // the trailing backslash ignored
      {"VarnobeUndoVendor\\Product\\Settings", "VarnobeUndoVendor\\Other", true},
  };
  for (auto& c : cases) {
    RegistryKey key;
    for (bool per_user : {false, true}) {
      ASSERT_TRUE(key.OpenSoftwareKey("VarnobeUndoVendor\\Product\\Settings\\Deeper", per_user, 0));
      key.WriteText("Value", "x", 0);
      key.CloseKey();
      if (c.sibling) {
        key.OpenSoftwareKey(c.sibling, per_user, 0);
        key.CloseKey();
      }
    }
    RegistryKey record;
    ASSERT_TRUE(record.OpenSoftwareKey("VarnobeUndoRecord", false, 0));
    record.WriteText("ProductRegistry", c.product_registry, 0);
    RemoveProductKeys(record, c.product_registry);
    EXPECT_FALSE(record.ValueExists("ProductRegistry")) << c.product_registry;
    for (bool per_user : {false, true}) {
      EXPECT_FALSE(key.SoftwareKeyExists("VarnobeUndoVendor\\Product", per_user)) << c.product_registry;
      EXPECT_EQ(key.SoftwareKeyExists("VarnobeUndoVendor", per_user), c.vendor_stays) << c.product_registry;
    }
    TearDown();
  }
}

TEST_F(UndoProductKeysTest, WindowsKeysAreNeverTheProducts) {
  RegistryKey key;
  ASSERT_TRUE(key.OpenSoftwareKey("Microsoft\\VarnobeUndoTest", false, 0));
  key.CloseKey();
  RegistryKey record;
  ASSERT_TRUE(record.OpenSoftwareKey("VarnobeUndoRecord", false, 0));
  for (const char* product_registry : {"Microsoft\\VarnobeUndoTest", "Classes", "Policies"}) {
    RemoveProductKeys(record, product_registry);
  }
  EXPECT_TRUE(key.SoftwareKeyExists("Microsoft\\VarnobeUndoTest", false));
  EXPECT_TRUE(key.SoftwareKeyExists("Classes", false));
  key.DeleteSoftwareKey("Microsoft\\VarnobeUndoTest", false, 0);
}

constexpr char kSharedDlls[] = "Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

class ReleaseSharedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = JoinPath(GetStartupPaths().temp_dir, "varnobe shared");
    RemoveTree(folder_, 0);
    CreateDirectoryA(folder_.c_str(), nullptr);
    saved_ = Process();
    Process().AutomaticMode = true;
  }
  void TearDown() override {
    Process() = saved_;
    RemoveTree(folder_, 0);
    RegistryKey key;
    for (const String& path : written_) {
      if (key.OpenSoftwareKey(kSharedDlls, false, 0)) {
        key.DeleteValue(path);
        key.CloseKey();
      }
    }
  }

  // A file in the test folder with its SharedDLLs count, or none (count < 0).
  String SharedFile(const char* name, int count) {
    const String path = JoinPath(folder_, name);
    EXPECT_TRUE(WriteWholeFile(path, "x", 1));
    written_.Append(path);
    RegistryKey key;
    if (count >= 0 && key.OpenSoftwareKey(kSharedDlls, false, 0)) key.WriteNumber(path, count, 0);
    return path;
  }

  String folder_;
  ProcessState saved_;
  Array<String> written_;
};

TEST_F(ReleaseSharedFilesTest, CountsAndTheFilesTheyKeep) {
  struct {
    const char* name;
    const char* marker;
    int count;         // before; -1: no value
    int count_after;   // -1: no value
    bool file_stays;
  } cases[] = {
      {"two.dll", "", 2, 1, true},   {"one.dll", "", 1, -1, false},     {"zero.dll", "", 0, -1, false},
      {"kept.dll", " ", 1, -1, true}, {"uncounted.dll", "", -1, -1, true}, {"com.dll", "^", 1, -1, false},
  };
  String shared_files;
  for (auto& c : cases) {
    const String path = SharedFile(c.name, c.count);
    if (!shared_files.IsEmpty()) shared_files += ';';
    shared_files += "\"" + path + c.marker + "\"";
  }
  EXPECT_TRUE(ReleaseSharedFiles(shared_files));
  RegistryKey shared_dlls;
  ASSERT_TRUE(shared_dlls.OpenSoftwareKey(kSharedDlls, false, kRegOpenOnly));
  for (auto& c : cases) {
    const String path = JoinPath(folder_, c.name);
    EXPECT_EQ(shared_dlls.ValueExists(path) ? shared_dlls.ReadNumber(path, -2) : -1, c.count_after) << c.name;
    EXPECT_EQ(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, c.file_stays) << c.name;
  }
  EXPECT_TRUE(ReleaseSharedFiles(""));
}

TEST_F(ReleaseSharedFilesTest, LastReferenceUnregistersTheComServer) {
  constexpr char kMarkerKey[] = "Software\\Varnobe Tests\\COM Servers";  // written by the test server
  const String server = JoinPath(folder_, "server.dll");
  ASSERT_TRUE(CopyFileA(JoinPath(FolderPart(ProgramFilePath()), "com_server.dll").c_str(), server.c_str(), FALSE));
  written_.Append(server);
  RegistryKey key;
  ASSERT_TRUE(key.OpenSoftwareKey(kSharedDlls, false, 0));
  key.WriteNumber(server, 1, 0);
  key.CloseKey();
  ASSERT_TRUE(key.OpenKey(HKEY_LOCAL_MACHINE, kMarkerKey, 0));
  key.WriteText(server, "registered", 0);

  EXPECT_TRUE(ReleaseSharedFiles("\"" + server + "^\""));
  EXPECT_FALSE(key.ValueExists(server));  // DllUnregisterServer ran
  EXPECT_EQ(GetFileAttributesA(server.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
