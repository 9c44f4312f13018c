// Folders, enumeration, the walk and the specification list on the real file system; disk queries.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/disk_space.h"
#include "core/file.h"
#include "core/file_walk.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"

namespace {

// Exercises folder creation, listing, the file walk, specification lists and disk queries on the
// real disk. Each folder test works in its own folder under the temp folder, made by FreshFolder,
// fills it through MakeFile and looks up results with Holds. The absences and counts they check
// presume that this folder starts without other files.
String FreshFolder(const char* name) {
  String folder = JoinPath(GetStartupPaths().temp_dir, FormatString("varnobe_walk_%s", name));
  CreateFolderTree(folder);
  return folder;
}

// Only the size matters to the tests, not the bytes. A failed ASSERT leaves just this helper, so
// the calling test carries on.
void MakeFile(const String& path, int size) {
  String bytes;
  bytes.SetLength(size);
  ASSERT_TRUE(WriteWholeFile(path, bytes.c_str(), size)) << path.c_str();
}

// Ignores letter case, as Windows does for file names.
bool Holds(const FileList& list, const String& path) {
  for (const String& held : list.paths) {
    if (held.EqualsIgnoreCase(path)) return true;
  }
  return false;
}

TEST(Folders, ExistsAndCreateTree) {
  String base = FreshFolder("tree");
  String deep = JoinPath(base, "a\\b\\c");
  EXPECT_FALSE(FolderExists(JoinPath(base, "a")));
  String current = CurrentFolder();
  EXPECT_TRUE(CreateFolderTree(deep));
  EXPECT_TRUE(FolderExists(JoinPath(base, "a\\b")));
  EXPECT_TRUE(FolderExists(deep));
  EXPECT_STREQ(CurrentFolder().c_str(), current.c_str());  // the test leaves the current folder alone
  EXPECT_TRUE(CreateFolderTree(deep));                      // an existing folder is success
  EXPECT_FALSE(FolderExists(""));
  EXPECT_FALSE(FolderExists("  "));
  EXPECT_FALSE(CreateFolderTree(" "));
  MakeFile(JoinPath(base, "file"), 1);
  EXPECT_FALSE(FolderExists(JoinPath(base, "file")));
  // A file cannot serve as a parent folder, so the tree stops there.
  EXPECT_FALSE(CreateFolderTree(JoinPath(base, "file\\sub")));
  // A drive root already exists and so counts as success.
  EXPECT_TRUE(CreateFolderTree("C:\\"));
}

TEST(Folders, EnumerationPassesOverForbiddenNames) {
  String base = FreshFolder("enum");
  MakeFile(JoinPath(base, "plain.txt"), 3);
  MakeFile(JoinPath(base, "semi;colon.txt"), 3);
  CreateFolderTree(JoinPath(base, "sub"));
  Array<FolderEntry> entries = EnumerateFolder(JoinPath(base, "*.*"));
  bool plain = false, sub = false;
  for (const FolderEntry& entry : entries) {
    EXPECT_TRUE(entry.name != "." && entry.name != "..");
    // The semicolon separates specifications in a list, so a name holding one is left out of the
    // entries.
    EXPECT_LT(entry.name.Find(';'), 0) << entry.name.c_str();
    // Both flags start as false, so a missing entry fails the test just as one with the wrong kind
    // or size does.
    if (entry.name == "plain.txt") plain = !entry.is_folder && entry.size == 3;
    if (entry.name == "sub") sub = entry.is_folder;
  }
  EXPECT_TRUE(plain);
  EXPECT_TRUE(sub);
  // A folder that does not exist gives an empty array.
  EXPECT_EQ(EnumerateFolder(JoinPath(base, "nothing\\*.*")).Count(), 0);
}

TEST(Folders, SpecificationListOnDisk) {
  String base = FreshFolder("spec");
  CreateFolderTree(JoinPath(base, "sub\\deep"));
  MakeFile(JoinPath(base, "a.tmp"), 10);
  MakeFile(JoinPath(base, "b.bak"), 20);
  MakeFile(JoinPath(base, "sub\\c.tmp"), 30);
  MakeFile(JoinPath(base, "sub\\deep\\d.tmp"), 40);
  MakeFile(JoinPath(base, "keep.txt"), 50);

  FileList list;
  String errors;
  ListFileSpecifications("*.tmp;*.bak /s\r\nnone.x", base, 0, &errors, list);
  EXPECT_EQ(list.paths.Count(), 4);
  EXPECT_EQ(list.total_size, 100);
  EXPECT_TRUE(Holds(list, JoinPath(base, "sub\\deep\\d.tmp")));
  EXPECT_FALSE(Holds(list, JoinPath(base, "keep.txt")));
  EXPECT_STREQ(errors.c_str(),
               FormatString("The file specification \"%s\" on line 2 did not match any files.\r\n",
                            JoinPath(base, "none.x").c_str())
                   .c_str());
  // A folder's own matches come before those of its subfolders.
  EXPECT_TRUE(list.paths[0].EqualsIgnoreCase(JoinPath(base, "a.tmp"))) << list.paths[0].c_str();

  // The list is filled afresh, otherwise a.tmp would still come first. Without a subfolder flag
  // only sub is found, not sub\deep.
  EXPECT_EQ(WalkFiles(JoinPath(base, "*"), kWalkFoldersOnly | kWalkQuiet, list), 1);
  EXPECT_TRUE(list.paths[0].EqualsIgnoreCase(JoinPath(base, "sub")));
}

TEST(DiskSpace, ClusterSizeAndFreeSpace) {
  EXPECT_GT(ClusterSize('C'), 0);
  EXPECT_GT(ClusterSize('c'), 0);
  // A character that is not a drive letter gives -1, which cannot be mistaken for a size.
  EXPECT_EQ(ClusterSize('1'), -1);
  EXPECT_GT(FreeSpace('C'), 0);
  EXPECT_EQ(FreeSpace('#'), -1);
  // The disk's total free bytes, not only the caller's share, as GetDiskFreeSpaceExA reports them.
  ULARGE_INTEGER available, total, total_free;
  ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &total_free));
  int64_t free = FreeSpace('C');
  int64_t expected = static_cast<int64_t>(total_free.QuadPart);
  // The two readings are taken at different moments, so they may differ either way by less than 64
  // MiB (64 shifted left by 20 bits).
  EXPECT_LT(free > expected ? free - expected : expected - free, 64LL << 20);  // other processes write too
}

}  // namespace
