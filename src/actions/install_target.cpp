// Targets, queue lines, folder records and the replacement rules of file installation.
#include "actions/install_target.h"

#include "actions/file_version.h"
#include "core/path.h"
#include "uninstall/version_compare.h"

namespace {

constexpr uint32_t kKindShared = 1;
constexpr uint32_t kKindFont = 4;
constexpr uint32_t kKindShortcut = 5;
constexpr uint32_t kKindSystem = 6;
constexpr uint32_t kKindComServer = 7;
constexpr uint32_t kKindTypeLibrary = 8;
constexpr uint32_t kKindVersioned = 9;

// The folder a kind puts its files in; false for a kind that is none of the known ones.
bool KindFolder(uint32_t kind, const TargetFolders& folders, String& folder) {
  switch (kind) {
    case 0:
    case kKindShortcut:
    case kKindVersioned: folder = folders.install_dir; return true;
    case kKindShared: folder = folders.shared_dir; return true;
    case kKindFont: folder = folders.font_dir; return true;
    case kKindSystem:
    case kKindComServer:
    case kKindTypeLibrary: folder = folders.system_dir; return true;
    default: return false;
  }
}

}  // namespace

// On kTargetBadKind the name is already set but the path is left as it came in, so the result must
// be checked before target is used.
int ChooseInstallTarget(const FileEntry& entry, const TargetFolders& folders, bool (*expand)(String&),
                        InstallTarget& target) {
  target.name = entry.name;
  target.make_folder = true;
  String destination = entry.text4;
  // Tested before expansion: a text whose backslashes would only come out of expand counts as a
  // new name. Clearing it lets bit 6 or the kind choose the folder.
  if (!destination.IsEmpty() && destination.Find('\\') < 0) {
    target.name = destination;
    destination.Clear();
  }
  if (!destination.IsEmpty()) {
    expand(destination);
    MakeAbsolute(destination, entry.kind == kKindShared ? folders.shared_dir : folders.install_dir);
    // With InstallDir C:\App, text 4 "docs\" and the name "x\a.txt" give C:\App\docs\a.txt.
    if (destination.EndsWith("\\")) destination += NamePart(target.name);
    target.path = destination;
  } else if (entry.options & kEntryInUninstallDir) {
    target.path = JoinPath(folders.uninstall_dir, target.name);
    target.make_folder = false;
  } else {
    String folder;
    // An unknown kind fails only here; a destination or bit 6 settles the folder without asking
    // the kind.
    if (!KindFolder(entry.kind, folders, folder)) return kTargetBadKind;
    target.path = JoinPath(folder, target.name);
  }
  return IsAbsolutePath(target.path) ? kTargetChosen : kTargetNotAbsolute;
}

String TargetFolderOf(const String& path) {
  const int slash = path.Find("\\", path.Length(), String::kBackward);
  if (slash < 0) return String();
  String folder = path.Left(slash);
  // C:\a.txt is cut to "C:", which Windows reads as the current folder of that drive, so the
  // backslash is put back.
  if (folder.EndsWith(":")) folder += '\\';
  return folder;
}

bool IsInsideFolder(const String& path, const String& folder) {
  String parent = folder;
  while (parent.EndsWith("\\")) parent.RemoveRight(1);
  // An empty folder would become "\" below and match every path that starts with a backslash.
  if (parent.IsEmpty()) return false;
  // The closing backslash keeps C:\Apple\x from counting as inside C:\App.
  parent += '\\';
  return path.Length() > parent.Length() && path.BeginsWithIgnoreCase(parent.c_str());
}

bool ShouldRecordFolder(const String& folder, const String& install_dir, bool created_now) {
  return created_now || IsInsideFolder(folder, install_dir);
}

bool IsRecordedKind(uint32_t kind) { return kind == 0 || kind == kKindShortcut || kind == kKindVersioned; }

bool SharedFileLine(uint32_t kind, uint32_t options, const String& target, String& line) {
  if (kind != kKindShared && kind != kKindSystem && kind != kKindComServer && kind != kKindTypeLibrary) {
    return false;
  }
  line = target;
  // Tested first, so a COM server or type library with bit 5 gets the space and not its own
  // marker.
  if ((options & kEntryPermanent) || kind == kKindSystem) {
    line += ' ';
  } else if (kind == kKindComServer) {
    line += '^';
  } else if (kind == kKindTypeLibrary) {
    line += '\xA9';
  }
  return true;
}

DateTime EntryDateTime(const int32_t (&time)[6]) {
  DateTime result;
  const int32_t year = time[0], month = time[1], day = time[2];
  // The month is checked before DaysInMonth uses it. 30 February leaves the date unset, yet the
  // time of day is still taken over.
  if (month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year)) {
    result.date = DateFromSerial(DateSerial(month, day, year));
  }
  if (time[3] >= 0) {
    result.hour = time[3];
    result.minute = time[4];
    result.second = time[5];
  }
  return result;
}

bool IsCurrentByDate(const DateTime& entry, const DateTime& existing) {
  if (IsMissing(entry.date) || !HasTimeOfDay(entry)) return false;
  return CompareDateTimes(existing, entry) >= 0;
}

bool IsKeptByDate(const DateTime& entry, const DateTime& existing) {
  if (IsMissing(entry.date)) return false;
  // For an entry dated 5 March without a time, a file from 5 March 23:00 is replaced and one from
  // 6 March is kept.
  if (!HasTimeOfDay(entry)) return CompareDates(existing.date, entry.date) > 0;
  return CompareDateTimes(existing, entry) >= 0;
}

bool IsKeptByVersion(const String& entry_version, const String& installed_version) {
  if (entry_version.IsBlank() || installed_version.IsEmpty()) return false;
  // Only the entry's text is normalised here, so installed_version must arrive normalised. Equal
  // versions keep the existing file.
  return CompareVersions(NormalizeVersionText(entry_version), installed_version) <= 0;
}
