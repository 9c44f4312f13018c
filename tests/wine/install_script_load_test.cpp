// Loading the install script in the runtime, on Wine: the folders the script names are resolved with the
// machine's folders, the shared folder is created only for an accepted script, and the process state takes
// the product's name and key.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "actions/folder_variables.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "startup/checksum32.h"
#include "startup/install_script_load.h"
#include "startup/process_state.h"
#include "ui/text_table.h"

namespace {

// A small script written field by field; the tests change the few fields they look at.
struct ScriptFields {
  uint64_t flags = 1ull << 29;  // no installer window in these tests
  const char* publisher = "";
  const char* name = "Wine Test Product";
  const char* shared_path = "";
  const char* install_dir = "";
  const char* uninstall_key = "";
  uint32_t end_marker = 0xD3E82B97;
};

std::vector<uint8_t> Encode(const ScriptFields& f) {
  std::vector<uint8_t> b;
  auto u8 = [&](uint8_t v) { b.push_back(v); };
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i))); };
  auto text = [&](const char* t) { b.insert(b.end(), t, t + std::strlen(t) + 1); };
  u32(static_cast<uint32_t>(f.flags));
  u32(static_cast<uint32_t>(f.flags >> 32));
  text("Taskbar");
  u32(0);
  u8(0); u8(0);  // MinimumStepTime
  u8(0);
  for (int i = 0; i < 6; ++i) u32(0);
  for (const char* t : {f.publisher, f.name, f.shared_path, "", f.install_dir, "1.0", ""}) text(t);
  u32(0); u32(0); u32(0); u32(0);  // BitmapSize, StretchMode, no licence, no readme pages
  for (const char* t : {"", "archive", "", f.uninstall_key}) text(t);
  u32(0); u8(0); u8(0); text(""); u32(1); u32(1); u32(0);  // title, colours, no bitmap
  text("");  // DesktopFolderName (no MasterProductName without bit 16)
  u32(0);    // no icon
  for (int i = 0; i < 5; ++i) text("");
  for (int i = 0; i < 20; ++i) u8(0);
  u32(0); u8(0); u32(0); text(""); text("");
  if (f.flags & 4) u32(0);  // UninstallerPatch offset 0
  text("~~THE END~~");
  u32(0); u32(0); u32(0);
  u8(1); u32(1); text("English"); text("<product> message");
  u32(f.end_marker);
  return b;
}

int Load(const ScriptFields& f) {
  const std::vector<uint8_t> bytes = Encode(f);
  MemoryStream block;
  block.Append(bytes.data(), bytes.size());
  return LoadInstallScript(block, Checksum32(bytes.data(), bytes.size()), 1000000);
}

class InstallScriptLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    Process().DisplayName = "";
    Process().UninstallKeyName = "";
    CurrentInstallFolders().shared_dir = "";
  }
};

}  // namespace

TEST_F(InstallScriptLoad, DefaultInstallDirIsResolvedOnThisMachine) {
  const String windows = GetStartupPaths().windows_dir;
  const String programs = FolderVariableValue(kProgramsDir);
  struct {
    const char* stored;
    String expected;
  } cases[] = {
      {"", JoinPath(programs, "Wine Test Product")},
      {"Vendor\\App", JoinPath(programs, "Vendor\\App")},
      {"<OS>\\App", JoinPath(windows, "App")},
      {"%WinDir%\\App", JoinPath(windows, "App")},
      {"D:\\Apps\\X", "D:\\Apps\\X"},
      {"<Master>", "<Master>"},
  };
  for (auto& c : cases) {
    ScriptFields f;
    f.install_dir = c.stored;
    ASSERT_EQ(Load(f), 0) << c.stored;
    EXPECT_STREQ(Settings().default_install_dir.c_str(), c.expected.c_str()) << c.stored;
  }
}

TEST_F(InstallScriptLoad, ProcessTakesNameKeyFlagsAndMessages) {
  ScriptFields f;
  f.flags |= 1ull << 8;
  ASSERT_EQ(Load(f), 0);
  EXPECT_STREQ(Process().DisplayName.c_str(), "Wine Test Product");
  EXPECT_STREQ(Process().UninstallKeyName.c_str(), "Wine Test Product");
  EXPECT_EQ(Process().ProductFlags, f.flags);
  EXPECT_TRUE(Process().AutomaticMode);
  EXPECT_STREQ(GetMessageText(0), "Wine Test Product message");
  Process().AutomaticMode = false;

  // A name from the command line (/n:) stays.
  Process().DisplayName = "Other";
  f.uninstall_key = "Key";
  ASSERT_EQ(Load(f), 0);
  EXPECT_STREQ(Process().DisplayName.c_str(), "Other");
  EXPECT_STREQ(Process().UninstallKeyName.c_str(), "Key");
}

TEST_F(InstallScriptLoad, SharedFolderOnlyForAnAcceptedRegisteredScript) {
  ScriptFields f;
  f.flags |= 1ull << 2;
  f.shared_path = "Varnobe Wine Test Shared";
  const String expected = JoinPath(FolderVariableValue(kCommonDir), f.shared_path);
  RemoveDirectoryA(expected.c_str());

  f.end_marker = 0;
  EXPECT_EQ(Load(f), 32);
  EXPECT_EQ(GetFileAttributesA(expected.c_str()), INVALID_FILE_ATTRIBUTES);

  f.end_marker = 0xD3E82B97;
  ASSERT_EQ(Load(f), 0);
  EXPECT_STREQ(CurrentInstallFolders().shared_dir.c_str(), expected.c_str());
  const DWORD attributes = GetFileAttributesA(expected.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  RemoveDirectoryA(expected.c_str());

  f.flags &= ~(1ull << 2);
  CurrentInstallFolders().shared_dir = "";
  ASSERT_EQ(Load(f), 0);
  EXPECT_TRUE(CurrentInstallFolders().shared_dir.IsEmpty());
}
