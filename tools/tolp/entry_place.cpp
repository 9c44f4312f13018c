/*
 * Finds out where a file entry would land by handing ChooseInstallTarget made-up folders of the
 * form "C:\<Name>" and taking the path it returns apart again. PlaceEntry sets up the folders and
 * asks for the choice, SplitTarget turns the path into folder, relative rest and display form, and
 * InstalledNameProblem judges the rest. A bad kind returns without a problem text, the other
 * failures set one, and success leaves it empty.
 */
#include "entry_place.h"

#include <cctype>

#include "actions/folder_variables.h"
#include "actions/install_target.h"
#include "installed_names.h"

namespace {

// Every folder stands for itself: "C:\<Name>", a form no real path has, since "<" is not allowed in one.
String Placeholder(FolderVariable variable) { return FormatString("C:\\<%s>", FolderVariableName(variable)); }

// Given to ChooseInstallTarget as its expansion step, so a variable in a text comes out in the
// same placeholder form as the folders and SplitTarget has one form to recognise.
bool ExpandToPlaceholders(String& text) {
  ReplaceFolderVariables(text, Placeholder);
  return true;
}

std::string Text(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.Length())); }

// Splits "C:\<Name>\rest", "D:\rest" or "\\server\share\rest" into its folder and the relative rest.
bool SplitTarget(const std::string& path, const InstallScript& s, EntryPlace& place) {
  std::string rest;
  // Tested before the drive form, which "C:\<" would match too. In "C:\<InstallDir>\sub\a.txt" the
  // ">" is at index 14, so the folder is the 10 characters from index 4 and the rest is
  // "\sub\a.txt".
  if (path.compare(0, 4, "C:\\<") == 0 && path.find('>') != std::string::npos) {
    const size_t close = path.find('>');
    place.folder = path.substr(4, close - 4);
    rest = path.substr(close + 1);
    if (place.folder == "UninstallDir") {
      place.folder = "InstallDir";
      if (!s.uninstall_subdir.IsEmpty()) rest = "\\" + Text(s.uninstall_subdir) + rest;
    }
    place.target = "%" + place.folder + "%" + rest;
  } else if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') {
    place.folder = std::string("Drive ") + static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    rest = path.substr(2);
    place.target = path;
  } else if (path.compare(0, 2, "\\\\") == 0) {
    place.folder = "Network";
    rest = path.substr(1);
    place.target = path;
  } else {
    return false;
  }
  // Each branch leaves the rest starting at its separator, which is dropped here. A path that
  // stops at the folder, or has text stuck to the ">", is refused; place may be partly filled by
  // then.
  if (rest.empty() || rest[0] != '\\') return false;
  place.relative = rest.substr(1);
  return true;
}

}  // namespace

PlaceResult PlaceEntry(const FileEntry& entry, const InstallScript& s, EntryPlace& place, std::string& problem) {
  TargetFolders folders;
  folders.install_dir = Placeholder(kInstallDir);
  folders.uninstall_dir = Placeholder(kUninstallDir);
  // Without registration the runtime has no shared folder.
  if (FlagSet(s.product_flags, kFlagRegisterUninstall)) folders.shared_dir = Placeholder(kSharedDir);
  folders.font_dir = Placeholder(kFontDir);
  folders.system_dir = Placeholder(kSystemDir);
  InstallTarget target;
  const int choice = ChooseInstallTarget(entry, folders, ExpandToPlaceholders, target);
  if (choice == kTargetBadKind) return PlaceResult::kBadKind;
  if (choice == kTargetNotAbsolute) {
    problem = "the destination \"" + Text(target.path) + "\" is not a full path";
    return PlaceResult::kNotAbsolute;
  }
  const std::string path = Text(target.path);
  if (!SplitTarget(path, s, place)) {
    problem = "\"" + path + "\" is not a path the installer can place";
    return PlaceResult::kUnsafe;
  }
  problem = InstalledNameProblem(place.relative);
  if (!problem.empty()) {
    problem = "\"" + place.target + "\" " + problem;
    return PlaceResult::kUnsafe;
  }
  return PlaceResult::kPlaced;
}
