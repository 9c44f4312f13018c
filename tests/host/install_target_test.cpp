/*
 * Checks the decisions taken for a file before it is put in place: its path and name, whether its
 * folder is recorded, the line a shared file adds, and whether an existing file stays. Tables of
 * inputs and expected results drive the larger tests, with the failing case named in the message.
 * Folders() and ExpandForTest() supply fixed surroundings for the choice of the path, and At()
 * builds the dates that the replacement rules compare.
 */
#include "actions/install_target.h"

#include <gtest/gtest.h>

#include "actions/file_version.h"

namespace {

// The folders all differ, so the path shows which one was chosen. Only the shared folder varies,
// because an empty one leaves a relative path.
TargetFolders Folders(const char* shared_dir) {
  TargetFolders folders;
  folders.install_dir = "C:\\App";
  folders.shared_dir = shared_dir;
  folders.font_dir = "C:\\Windows\\Fonts";
  folders.system_dir = "C:\\Windows\\System32";
  folders.uninstall_dir = "C:\\App\\Uninst";
  return folders;
}

// Knows a single variable and returns true even when nothing was replaced, so a failing expansion
// does not occur in these tests.
bool ExpandForTest(String& text) {
  text.Replace("%DocumentDir%", "C:\\Docs", String::kIgnoreCase);
  return true;
}

TEST(ChooseInstallTarget, EveryKindAndDestination) {
  struct {
    uint32_t kind;
    uint32_t options;
    const char* name;
    // Without a backslash it is a new name, with one a path. A path ending in a backslash gets the
    // last part of the entry's name: "%DocumentDir%\Pub\" with "sub\a.txt" gives
    // C:\Docs\Pub\a.txt. A relative path starts at the shared folder for kind 1 and at the install
    // folder for kinds 0 and 6; "\Data\x.txt" takes only the drive, C:.
    const char* text4;
    const char* shared_dir;
    int result;
    const char* path;
    // Changed by a text 4 that is a bare name, not by one that is a path: "Data\new.txt" ends the
    // path in new.txt while the name stays a.txt.
    const char* new_name;
    bool make_folder;
  } cases[] = {
      {0, 0, "a.txt", "", "C:\\Shared", kTargetChosen, "C:\\App\\a.txt", "a.txt", true},
      {0, 0, "sub\\a.txt", "", "C:\\Shared", kTargetChosen, "C:\\App\\sub\\a.txt", "sub\\a.txt", true},
      {1, 0, "a.dll", "", "C:\\Shared", kTargetChosen, "C:\\Shared\\a.dll", "a.dll", true},
      {4, 0, "a.ttf", "", "C:\\Shared", kTargetChosen, "C:\\Windows\\Fonts\\a.ttf", "a.ttf", true},
      {5, 0, "a.exe", "", "C:\\Shared", kTargetChosen, "C:\\App\\a.exe", "a.exe", true},
      {6, 0, "a.dll", "", "C:\\Shared", kTargetChosen, "C:\\Windows\\System32\\a.dll", "a.dll", true},
      {7, 0, "a.dll", "", "C:\\Shared", kTargetChosen, "C:\\Windows\\System32\\a.dll", "a.dll", true},
      {8, 0, "a.tlb", "", "C:\\Shared", kTargetChosen, "C:\\Windows\\System32\\a.tlb", "a.tlb", true},
      {9, 0, "a.dll", "", "C:\\Shared", kTargetChosen, "C:\\App\\a.dll", "a.dll", true},
      {2, 0, "a.txt", "", "C:\\Shared", kTargetBadKind, "", "a.txt", true},
      {3, 0, "a.txt", "", "C:\\Shared", kTargetBadKind, "", "a.txt", true},
      {10, 0, "a.txt", "", "C:\\Shared", kTargetBadKind, "", "a.txt", true},
      // A text 4 without a backslash renames the whole name, folder part included, and supplies no folder.
      {0, 0, "sub\\a.txt", "b.txt", "C:\\Shared", kTargetChosen, "C:\\App\\b.txt", "b.txt", true},
      {6, 0, "a.dll", "b.dll", "C:\\Shared", kTargetChosen, "C:\\Windows\\System32\\b.dll", "b.dll", true},
      {2, 0, "a.txt", "b.txt", "C:\\Shared", kTargetBadKind, "", "b.txt", true},
      // A text 4 with a path is the destination; the kind is not asked for a folder.
      {0, 0, "sub\\a.txt", "%DocumentDir%\\Pub\\", "C:\\Shared", kTargetChosen, "C:\\Docs\\Pub\\a.txt", "sub\\a.txt",
       true},
      {0, 0, "a.txt", "Data\\new.txt", "C:\\Shared", kTargetChosen, "C:\\App\\Data\\new.txt", "a.txt", true},
      {1, 0, "a.dll", "Data\\", "C:\\Shared", kTargetChosen, "C:\\Shared\\Data\\a.dll", "a.dll", true},
      {6, 0, "a.dll", "Data\\", "C:\\Shared", kTargetChosen, "C:\\App\\Data\\a.dll", "a.dll", true},
      {0, 0, "a.txt", "\\Data\\x.txt", "C:\\Shared", kTargetChosen, "C:\\Data\\x.txt", "a.txt", true},
      {2, 0, "a.txt", "D:\\X\\", "C:\\Shared", kTargetChosen, "D:\\X\\a.txt", "a.txt", true},
      {0, kEntryInUninstallDir, "a.txt", "D:\\X\\", "C:\\Shared", kTargetChosen, "D:\\X\\a.txt", "a.txt", true},
      // Option bit 6 without a text 4 path: UninstallDir, no folder made, the kind not asked.
      {0, kEntryInUninstallDir, "a.txt", "", "C:\\Shared", kTargetChosen, "C:\\App\\Uninst\\a.txt", "a.txt", false},
      {3, kEntryInUninstallDir, "a.txt", "", "C:\\Shared", kTargetChosen, "C:\\App\\Uninst\\a.txt", "a.txt", false},
      {0, kEntryInUninstallDir, "a.txt", "b.txt", "C:\\Shared", kTargetChosen, "C:\\App\\Uninst\\b.txt", "b.txt",
       false},
      // Without a SharedDir the file would land in the current folder: refused.
      {1, 0, "a.dll", "", "", kTargetNotAbsolute, "a.dll", "a.dll", true},
      {1, 0, "a.dll", "Data\\", "", kTargetNotAbsolute, "Data\\a.dll", "a.dll", true},
      {0, 0, "a.dll", "Data\\", "", kTargetChosen, "C:\\App\\Data\\a.dll", "a.dll", true},
  };
  for (auto& c : cases) {
    FileEntry entry;
    entry.kind = c.kind;
    entry.options = c.options;
    entry.name = c.name;
    entry.text4 = c.text4;
    InstallTarget target;
    const String label = FormatString("kind %u options %u %s / %s", c.kind, c.options, c.name, c.text4);
    ASSERT_EQ(ChooseInstallTarget(entry, Folders(c.shared_dir), ExpandForTest, target), c.result) << label.c_str();
    // Checked for refused kinds as well, since renaming does not depend on the kind: kind 2 with
    // "b.txt" fails but has the new name.
    EXPECT_STREQ(target.name.c_str(), c.new_name) << label.c_str();
    // A refused kind has no path to compare. A path that is not absolute is still compared, as it
    // holds the relative result, such as Data\a.dll.
    if (c.result == kTargetBadKind) continue;
    EXPECT_STREQ(target.path.c_str(), c.path) << label.c_str();
    EXPECT_EQ(target.make_folder, c.make_folder) << label.c_str();
  }
}

TEST(ChooseInstallTarget, RelativeInstallDirIsRefused) {
  TargetFolders folders = Folders("C:\\Shared");
  // App\a.txt would depend on the current folder, so a relative install folder is refused just
  // like the empty one below.
  folders.install_dir = "App";
  FileEntry entry;
  entry.name = "a.txt";
  InstallTarget target;
  EXPECT_EQ(ChooseInstallTarget(entry, folders, ExpandForTest, target), kTargetNotAbsolute);
  folders.install_dir = "";
  EXPECT_EQ(ChooseInstallTarget(entry, folders, ExpandForTest, target), kTargetNotAbsolute);
}

TEST(TargetFolders, FolderOfAndInside) {
  struct {
    const char* path;
    const char* folder;
  } folders[] = {
      {"C:\\App\\sub\\a.txt", "C:\\App\\sub"},
      {"C:\\a.txt", "C:\\"},
      {"\\\\srv\\sh\\a", "\\\\srv\\sh"},
      {"C:\\App\\a;b\\c.txt", "C:\\App\\a;b"},  // a ";" is part of a name here
      {"a.txt", ""},
  };
  // The root keeps its backslash, because C: alone would mean the current folder of that drive.
  for (auto& c : folders) EXPECT_STREQ(TargetFolderOf(c.path).c_str(), c.folder) << c.path;

  struct {
    const char* folder;
    // A final backslash and letter case make no difference. The folder itself does not count as
    // inside, and with an empty text nothing does.
    const char* install_dir;
    // Matters only outside the install folder; inside it the folder is recorded either way.
    bool created_now;
    bool recorded;
  } records[] = {
      {"C:\\App\\sub", "C:\\App", false, true},  // inside InstallDir: the product's, new or not
      {"c:\\app\\SUB", "C:\\App\\", false, true},
      {"C:\\App\\sub", "C:\\App", true, true},
      {"C:\\Users\\me\\Documents", "C:\\App", false, false},  // the user's own folder
      {"C:\\Users\\me\\Documents\\Pub", "C:\\App", true, true},
      {"C:\\Application", "C:\\App", false, false},  // a longer name is not inside
      {"C:\\App", "C:\\App", false, false},
      {"C:\\App\\sub", "", false, false},
  };
  for (auto& c : records) {
    EXPECT_EQ(ShouldRecordFolder(c.folder, c.install_dir, c.created_now), c.recorded)
        << c.folder << " in " << c.install_dir;
  }
}

TEST(SharedFileLine, MarkersByKind) {
  struct {
    uint32_t kind;
    uint32_t options;
    bool queued;
    // The path with at most one marker character behind it. kEntryPermanent puts a space in place
    // of the kind's own marker, while kind 6 has the space without that option.
    const char* line;
  } cases[] = {
      {1, 0, true, "C:\\f"},
      {1, kEntryPermanent, true, "C:\\f "},
      {6, 0, true, "C:\\f "},
      {7, 0, true, "C:\\f^"},
      {7, kEntryPermanent, true, "C:\\f "},
      {8, 0, true, "C:\\f\xA9"},
      {8, kEntryPermanent, true, "C:\\f "},
      {0, 0, false, ""},
      {4, 0, false, ""},
      {5, 0, false, ""},
      {9, 0, false, ""},
  };
  for (auto& c : cases) {
    String line;
    EXPECT_EQ(SharedFileLine(c.kind, c.options, "C:\\f", line), c.queued) << c.kind;
    if (c.queued) EXPECT_STREQ(line.c_str(), c.line) << c.kind << " " << c.options;
  }
  // Kind 4 is in neither group: it queues no line above and is not recorded here.
  for (uint32_t kind = 0; kind < 12; ++kind) EXPECT_EQ(IsRecordedKind(kind), kind == 0 || kind == 5 || kind == 9);
}

// Passes the numbers on unchecked, so that 0 for a month or -1 for an hour can make incomplete
// dates.
DateTime At(int year, int month, int day, int hour, int minute, int second) {
  const int32_t fields[6] = {year, month, day, hour, minute, second};
  return EntryDateTime(fields);
}

TEST(EntryDateTime, DateAndTimeOfDay) {
  const DateTime full = At(2007, 1, 5, 15, 4, 9);
  EXPECT_EQ(full.date.serial, 2454105);
  EXPECT_EQ(full.date.weekday, 6);  // a Friday
  EXPECT_EQ(full.hour, 15);
  EXPECT_EQ(full.second, 9);
  EXPECT_TRUE(IsMissing(At(2007, 0, 5, 15, 4, 9).date));
  // 30 February is not carried over into March; it counts as missing, like month 0.
  EXPECT_TRUE(IsMissing(At(2007, 2, 30, 15, 4, 9).date));
  EXPECT_FALSE(HasTimeOfDay(At(2007, 1, 5, -1, 0, 0)));
}

TEST(ReplacementRules, DateRules) {
  const DateTime existing = At(2007, 1, 5, 12, 0, 0);
  struct {
    DateTime entry;
    bool current;  // kinds 1 and 4
    bool kept;     // kinds 6 to 9
  } cases[] = {
      {At(2007, 1, 5, 12, 0, 0), true, true},    // the same moment: not newer
      {At(2007, 1, 5, 11, 59, 59), true, true},  // older
      {At(2007, 1, 5, 12, 0, 1), false, false},  // newer
      {At(2006, 12, 31, 23, 0, 0), true, true},
      // No time of day: kinds 1 and 4 always replace; kinds 6 to 9 keep only an existing file of a later date.
      {At(2007, 1, 5, -1, -1, -1), false, false},
      {At(2007, 1, 4, -1, -1, -1), false, true},
      {At(2007, 1, 6, -1, -1, -1), false, false},
      // No date: always replaced.
      {At(0, 0, 0, 12, 0, 0), false, false},
      {At(0, 0, 0, -1, -1, -1), false, false},
  };
  for (auto& c : cases) {
    const String label = FormatDateTime(c.entry, "yy-mm-dd HH:ii:ss", 0);
    EXPECT_EQ(IsCurrentByDate(c.entry, existing), c.current) << label.c_str();
    // The two rules part where the entry has a date but no time: 4 January against 5 January is
    // not current, yet the existing file is kept.
    EXPECT_EQ(IsKeptByDate(c.entry, existing), c.kept) << label.c_str();
  }
}

TEST(ReplacementRules, VersionRule) {
  struct {
    const char* entry;
    const char* installed;  // as the resource holds it
    bool kept;
  } cases[] = {
      {"2.0", "2, 0, 0, 0", true},  // the installed text has more parts: newer
      {"2.0.5.0", "2, 0, 5, 0", true},
      {"2.0.5.1", "2, 0, 5, 0", false},
      {"2.0.10.0", "2, 0, 9, 0", false},
      {"2.0.9.0", "2, 0, 10, 0", true},
      {"1.2b", "1.2a", false},  // the entry's text is upper-cased like the installed one
      {"1.2a", "1.2B", true},
      {"", "2, 0, 5, 0", false},  // no version text: the date decides
      {"  ", "2, 0, 5, 0", false},
      {"2.0", "", false},  // no version resource
  };
  for (auto& c : cases) {
    EXPECT_EQ(IsKeptByVersion(c.entry, NormalizeVersionText(c.installed)), c.kept)
        << c.entry << " over " << c.installed;
  }
}

}  // namespace
