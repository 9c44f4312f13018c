#include "startup/install_folder_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "startup/little_endian.h"

namespace {

TEST(InstallFolderText, TestsOfTheTypedFolder) {
  struct {
    const char* folder;
    bool valid, network;
    char drive;
    bool too_short;
  } cases[] = {
      {"C:\\Program Files\\App", true, false, 'C', false},
      {"d:\\x", true, false, 'd', false},
      {"C:\\", true, false, 'C', true},
      {"C:\\a", true, false, 'C', false},     // four characters: long enough
      {"C:\\a?b", false, false, 'C', false},  // a wildcard
      {"C:\\a;b", false, false, 'C', false},
      {"C:\\a/b", false, false, 'C', false},
      {"1:\\x", false, false, '\0', false},  // a digit before the colon
      {"C:x", false, false, 'C', true},      // relative to the drive's current folder
      {"App", false, false, '\0', true},
      {"\\App", false, false, '\0', false},  // relative to the current drive
      {"\\\\server\\share", true, true, '\0', false},
      {"\\\\x", true, true, '\0', true},
      {"\"C:\\App\"", false, false, '\0', false},  // the quotes pass the syntax test, not the absolute one
  };
  for (auto& c : cases) {
    const String folder = c.folder;
    EXPECT_EQ(IsValidInstallFolder(folder), c.valid) << c.folder;
    EXPECT_EQ(IsNetworkFolder(folder), c.network) << c.folder;
    EXPECT_EQ(FolderDriveLetter(folder), c.drive) << c.folder;
    EXPECT_EQ(IsTooShortInstallFolder(folder), c.too_short) << c.folder;
  }
}

// A header whose size list holds the given sizes (the rest of the header is not looked at).
struct SizeList {
  std::vector<uint8_t> bytes;
  ArchiveHeader header;
  explicit SizeList(std::initializer_list<uint32_t> sizes) : bytes(4 * sizes.size() + 4) {
    size_t i = 0;
    for (uint32_t size : sizes) StoreLE32(&bytes[4 * i++], size);
    header.file_count = static_cast<int32_t>(sizes.size());
    header.file_sizes = bytes.data();
  }
};

TEST(InstallFolderDiskSpace, EachFileRoundedUpToTheCluster) {
  const SizeList list{0, 1, 4096, 4097, 100};
  struct {
    int64_t cluster;
    int64_t needed;
  } cases[] = {
      {-1, 8294},  // cluster size unknown: the plain sum
      {0, 8294},
      {1, 8294},
      {2, 8296},  // 1 -> 2, 4097 -> 4098, 100 stays
      {512, 512 + 4096 + 4608 + 512},
      {4096, 4096 + 4096 + 8192 + 4096},  // an empty file takes no cluster
  };
  for (auto& c : cases) EXPECT_EQ(NeededDiskSpace(list.header, c.cluster), c.needed) << c.cluster;
}

TEST(InstallFolderDiskSpace, SumsBeyondThirtyTwoBits) {
  const SizeList list{0x40000000, 0x40000000, 0x40000000, 0x40000000, 1};
  EXPECT_EQ(NeededDiskSpace(list.header, 4096), int64_t(0x100000000) + 4096);
  const SizeList none{};
  EXPECT_EQ(NeededDiskSpace(none.header, 4096), 0);
}

TEST(InstallFolderDiskSpace, WarnsWhenNeededReachesFree) {
  struct {
    int64_t needed, free;
    bool warn;
  } cases[] = {
      {100, 101, false}, {100, 100, true}, {101, 100, true},
      {0, -1, true},  // the free space could not be determined
      {int64_t(0x100000000) + 1, 0x100000000, true}, {0x100000000, int64_t(0x100000000) + 1, false},
  };
  for (auto& c : cases) EXPECT_EQ(IsDiskSpaceShort(c.needed, c.free), c.warn) << c.needed << " " << c.free;
}

TEST(InstallFolderProtection, RootsAndWindowsFolders) {
  const ProtectedFolders folders{"C:\\Program Files", "D:\\OS\\WINDOWS", "D:\\OS\\WINDOWS\\system32\\"};
  struct {
    const char* folder;
    bool root, is_protected;
  } cases[] = {
      {"C:\\", true, true},
      {"c:", true, true},
      {"C:\\\\", true, true},
      {"\\\\server\\share", true, true},
      {"\\\\server\\share\\", true, true},
      {"\\\\server", true, true},
      {"\\\\server\\share\\App", false, false},
      {"", true, true},
      {"App", false, true},            // relative: where it points depends on the current folder
      {"\\App", false, true},
      {"c:\\program files\\", false, true},
      {"C:\\Program Files\\App", false, false},
      {"C:\\Program", false, false},  // a prefix of the name is not a parent
      {"D:\\os\\windows", false, true},
      {"D:\\OS", false, true},         // holds the Windows folder
      {"D:\\OS\\WINDOWS\\system32", false, true},
      {"D:\\OS\\WINDOWS\\Temp\\App", false, false},
      {"D:\\OS2", false, false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(IsDriveRoot(c.folder), c.root) << c.folder;
    EXPECT_EQ(IsProtectedFolder(c.folder, folders), c.is_protected) << c.folder;
  }
  // Values the system could not tell protect nothing by themselves.
  EXPECT_FALSE(IsProtectedFolder("C:\\App", ProtectedFolders{}));
}

TEST(InstallFolderProtection, RelativeFolderMadeAbsolute) {
  struct {
    const char* folder;
    const char* base;
    const char* result;
    bool absolute;
  } cases[] = {
      {"App", "C:\\Work", "C:\\Work\\App", true},
      {"  sub\\App ", "C:\\Work\\", "C:\\Work\\sub\\App", true},
      {"\\App", "C:\\Work", "C:\\App", true},
      {"D:\\App", "C:\\Work", "D:\\App", true},
      {"\\\\server\\share", "C:\\Work", "\\\\server\\share", true},
      {"", "C:\\Work", "", false},
      {"   ", "C:\\Work", "", false},
      {"App", "", "App", false},  // no current folder to put it under
  };
  for (auto& c : cases) {
    String folder = c.folder;
    EXPECT_EQ(MakeInstallFolderAbsoluteIn(folder, c.base), c.absolute) << c.folder;
    EXPECT_STREQ(folder.c_str(), c.result) << c.folder;
  }
}

}  // namespace
