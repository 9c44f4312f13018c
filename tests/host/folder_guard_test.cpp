/*
 * Checks the path rules that decide whether a folder may be removed. A folder is guarded when it
 * equals or contains a listed folder, is a drive or share root, or cannot be compared with the
 * list. The parent rule steps one level up, and the plain and device rules sort out path spellings
 * that could lead somewhere other than they appear to.
 */
#include "uninstall/folder_guard.h"

#include <gtest/gtest.h>

namespace {

TEST(FolderGuard, GuardedFoldersAndWhatHoldsThem) {
  // The list mixes entries with and without a trailing backslash, plus two that are no folder
  // paths. Those two must neither guard anything nor stop the entries beside them from working.
  Array<String> guarded;
  guarded.Append("C:\\Windows");
  guarded.Append("C:\\Documents and Settings\\me\\Desktop\\");
  guarded.Append("setup.exe");  // not a folder path: passed over
  guarded.Append("");
  struct {
    const char* folder;
    bool guarded;
  } cases[] = {
      {"C:\\Windows", true},          {"c:\\WINDOWS\\", true},  // case and trailing backslashes ignored
      {"C:\\Windows\\Temp", false},   {"C:\\Win", false},       // inside, or only a common beginning
      {"C:\\Documents and Settings\\me", true},                // holds the Desktop
      {"C:\\Documents and Settings\\me\\Desktop\\My Tool", false},
      {"C:\\", true},                 {"C:", true},            {"D:\\\\", true},  // drive roots
      {"\\\\server\\share", true},    {"\\\\server\\share\\", true}, {"\\\\server", true},
      {"\\\\server\\share\\App", false},
      {"", true},                     {"C:\\Program Files\\App", false}, {"C:\\setup.exe", false},
      {"\\\\?\\C:\\Documents and Settings\\me\\Desktop", true},  // not comparable: never removed
  };
  for (auto& c : cases) EXPECT_EQ(IsGuardedFolder(c.folder, guarded), c.guarded) << c.folder;
}

// A drive root is its own parent, so a loop that climbs upwards has to stop when the result no
// longer changes. A name without a backslash gives an empty parent.
TEST(FolderGuard, ParentFolder) {
  struct {
    const char* folder;
    const char* parent;
  } cases[] = {
      {"C:\\a\\b", "C:\\a"}, {"C:\\a", "C:\\"}, {"C:\\", "C:\\"}, {"\\\\srv\\sh\\a", "\\\\srv\\sh"},
      {"a;b\\c", "a;b"},  // a ";" is part of a folder name
      {"name", ""},          {"", ""},
  };
  for (auto& c : cases) EXPECT_STREQ(ParentFolder(c.folder).c_str(), c.parent) << c.folder;
}

// The two answers are independent: "\\?\C:\App" is both plain and a device path, so a caller that
// wants neither form has to ask both questions.
TEST(FolderGuard, PlainAbsoluteAndDevicePaths) {
  struct {
    const char* path;
    bool plain;
    bool device;
  } cases[] = {
      {"C:\\App\\file.txt", true, false},     {"\\\\srv\\share\\App", true, false},
      {"C:\\App\\..\\Windows", false, false}, {"C:\\App/../Windows", false, false},  // "/" separates too
      {"C:\\App\\.. \\Windows", false, false}, {"C:\\App\\...", false, false},       // Windows drops the dots
      {"C:\\App\\.", false, false},           {"C:\\App\\a..b\\v1.", true, false},
      {"App\\file.txt", false, false},        {"\\App", false, false},  {"C:App", false, false},
      {"\\\\?\\C:\\App", true, true},         {"\\\\.\\C:", false, true}, {"//?/C:/App", false, true},
  };
  for (auto& c : cases) {
    EXPECT_EQ(IsPlainAbsolutePath(c.path), c.plain) << c.path;
    EXPECT_EQ(IsDevicePath(c.path), c.device) << c.path;
  }
}

}  // namespace
