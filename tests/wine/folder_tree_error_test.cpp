// A failed CreateFolderTree leaves the error of the CreateDirectoryA that failed, which the user is shown.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/file.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"

namespace {

TEST(FolderTreeError, KeepsTheCreationError) {
  const String base = JoinPath(GetStartupPaths().temp_dir, "varnobe_tree_error");
  ASSERT_TRUE(CreateFolderTree(base));
  const String file = JoinPath(base, "file");
  ASSERT_TRUE(WriteWholeFile(file, "x", 1));
  struct {
    const char* name;
    DWORD error;
  } cases[] = {
      {"file", ERROR_ALREADY_EXISTS},       // a file stands where the folder is to go
      {"file\\sub", ERROR_ALREADY_EXISTS},  // ... or where one of its parents is to go
      {"file\\sub\\deeper", ERROR_ALREADY_EXISTS},
  };
  for (auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(CreateFolderTree(JoinPath(base, c.name))) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

}  // namespace
