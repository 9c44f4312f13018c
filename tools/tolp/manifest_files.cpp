// tools/tolp/manifest_files.cpp
// The [[file]] entries: each names files of the author's machine (one file, a folder or a pattern) and how
// the installer places them.
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>

#include "file_bytes.h"
#include "installed_names.h"
#include "manifest_parts.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kOptionDesktopShortcut = 0x1, kOptionStartMenuShortcut = 0x2, kOptionPermanent = 0x20,
                   kOptionInUninstallDir = 0x40;
constexpr uint32_t kShortcutSwitches = kOptionDesktopShortcut | kOptionStartMenuShortcut;
constexpr uintmax_t kMaxFileSize = 0x40000000;
constexpr uint32_t kKindInstallDir = 0, kKindShared = 1, kKindFont = 4, kKindStartup = 5;

// Where the files of the entries so far go, by the form in which two targets are the same file on Windows.
struct PlacedFile {
  uint32_t line;
  std::string name;
};
using PlacedFiles = std::map<std::string, PlacedFile>;

uint32_t ReadKind(ManifestTable& t) {
  return static_cast<uint32_t>(NameOrNumber(t, "kind", kFileKinds, 0, 0, 0xFFFFFFFF));
}

uint32_t ReadAttributes(ManifestTable& t) {
  const toml::node* node = t.Node("attributes");
  if (!node) return 0xFFFFFFFF;  // leave the attributes as written
  uint32_t attributes = 0;
  for (const std::string& name : t.TextList("attributes")) {
    int64_t bit = 0;
    if (!ValueOf(kFileAttributes, name.c_str(), bit))
      t.Fail("attributes", "unknown attribute \"" + name + "\"; use " + NameList(kFileAttributes));
    attributes |= static_cast<uint32_t>(bit);
  }
  return attributes;
}

// The source file's modification time, in UTC so that the build machine's time zone does not change the
// installer.
void SourceTime(const std::string& path, int32_t out[6]) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return;
  struct tm utc {};
  const time_t t = st.st_mtime;
  gmtime_r(&t, &utc);
  const int32_t parts[6] = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
  for (int i = 0; i < 6; ++i) out[i] = parts[i];
}

// Text 1 means the shortcut name, the font name or the version, by kind; each key only where it applies.
void ReadText1(ManifestTable& t, ArchiveFile& f) {
  struct {
    const char* key;
    bool applies;
  } keys[] = {{"shortcut_name", f.kind == kKindInstallDir || f.kind == kKindStartup},
              {"font_name", f.kind == kKindFont},
              {"version", f.kind >= 6 && f.kind <= 9}};
  for (auto& k : keys) {
    const auto text = t.Text(k.key);
    if (!text) continue;
    if (!k.applies) t.Fail(k.key, "does not apply to a file of this kind");
    f.text1 = *text;
  }
}

// One file found for an entry: its path here and its name in the installation.
struct SourceFile {
  std::string path;
  std::string name;  // UTF-8, "\\" between folders
};

std::string InstallationName(const fs::path& relative) {
  std::string name = relative.generic_string();
  for (char& c : name) c = c == '/' ? '\\' : c;
  return name;
}

// Every file below a folder, the names keeping their sub-folders. The archive holds files only, so an empty
// folder cannot be installed: the whole source being empty is an error, an empty sub-folder a warning.
std::vector<SourceFile> FolderSources(ManifestTable& t, const fs::path& path) {
  std::vector<SourceFile> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(path, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    std::error_code ignored;
    if (it->is_regular_file(ignored)) found.push_back({it->path().string(), InstallationName(it->path().lexically_relative(path))});
    else if (it->is_directory(ignored) && fs::is_empty(it->path(), ignored))
      t.Warn("source", "the empty folder " + it->path().string() +
                           " is not installed: an installer holds files only; put a file in it to have it made");
  }
  if (error) t.Fail("source", "cannot read the folder " + path.string() + ": " + error.message());
  if (found.empty())
    t.Fail("source", path.string() + " is an empty folder: an installer holds files only; put a file in it to have "
                                     "the folder made");
  return found;
}

// The files an entry's source names: one file; every file below a folder; or the files of a folder
// matching a pattern with * and ? in its last part. Sorted by name, so that the archive does not depend on
// the order the file system lists them in.
std::vector<SourceFile> FindSources(ManifestTable& t, const std::string& base, const std::string& source) {
  const fs::path path = ManifestPath(base, source);
  std::vector<SourceFile> found;
  if (fs::is_regular_file(path)) return {{path.string(), path.filename().string()}};
  if (fs::is_directory(path)) {
    found = FolderSources(t, path);
  } else if (path.filename().string().find_first_of("*?") != std::string::npos && fs::is_directory(path.parent_path())) {
    const std::string pattern = path.filename().string();
    for (const auto& item : fs::directory_iterator(path.parent_path()))
      if (item.is_regular_file() && fnmatch(pattern.c_str(), item.path().filename().c_str(), 0) == 0)
        found.push_back({item.path().string(), item.path().filename().string()});
    if (found.empty()) t.Fail("source", "names no file: " + path.string());
  } else {
    t.Fail("source", "no such file or folder: " + path.string());
  }
  std::sort(found.begin(), found.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
  return found;
}

// The settings an entry gives to each of its files.
ArchiveFile ReadFileSettings(ManifestTable& t) {
  ArchiveFile f;
  f.kind = ReadKind(t);
  if (t.Flag("desktop_shortcut", false)) f.options |= kOptionDesktopShortcut;
  if (t.Flag("start_menu_shortcut", false)) f.options |= kOptionStartMenuShortcut;
  // The installer makes shortcuts only to files of these two kinds; the switches would do nothing elsewhere.
  if ((f.options & kShortcutSwitches) && f.kind != kKindInstallDir && f.kind != kKindStartup)
    t.Fail(t.Has("desktop_shortcut") ? "desktop_shortcut" : "start_menu_shortcut",
           "shortcuts are made only to files of kind \"install_dir\" or \"startup\"");
  f.options |= static_cast<uint32_t>(NameOrNumber(t, "overwrite", kOverwriteModes, 0, 0, 12)) & 0xC;
  if (t.Flag("permanent", false)) f.options |= kOptionPermanent;
  if (t.Flag("in_uninstall_dir", false)) f.options |= kOptionInUninstallDir;
  f.attributes = ReadAttributes(t);
  ReadText1(t, f);
  if (const auto icon = t.Text("icon")) {
    if (!(f.options & kShortcutSwitches)) t.Fail("icon", "needs desktop_shortcut or start_menu_shortcut");
    f.text2 = *icon;
  }
  f.text3 = t.Text("arguments", "");
  f.text4 = t.Text("destination", "");
  if (!f.text4.empty()) {
    const std::string problem = DestinationProblem(f.text4);
    if (!problem.empty()) t.Fail("destination", "\"" + f.text4 + "\" " + problem);
  }
  f.text5 = t.Text("working_dir", "");
  return f;
}

std::string FilePart(const std::string& name) {
  const size_t slash = name.find_last_of("\\/");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The folder a file goes into on a typical system, with the path it is placed at below it (empty when a
// destination path decides, whose folder variables are not known here).
struct TypicalPlace {
  std::string folder;
  std::string key;  // the same-file form of the target
};

std::string DefaultInstallFolder(const InstallScript& s) {
  std::string dir = s.default_install_dir.IsEmpty() ? s.display_name.c_str() : s.default_install_dir.c_str();
  const size_t os = SameFileKey(dir).find("<os>");
  if (os != std::string::npos) dir.replace(os, 4, "C:\\WINDOWS");
  if (dir.size() >= 2 && dir[1] == ':') return dir;
  return "C:\\Program Files\\" + dir;
}

TypicalPlace PlaceOf(const ArchiveFile& f, const InstallScript& s) {
  std::string name = f.name, destination = f.text4;
  if (!destination.empty() && destination.find('\\') == std::string::npos) name = destination, destination.clear();
  if (!destination.empty()) {
    if (destination.back() == '\\') destination += FilePart(name);
    return {"", "destination " + SameFileKey(destination)};
  }
  const std::string install = DefaultInstallFolder(s);
  if (f.options & kOptionInUninstallDir) {
    const std::string sub = s.uninstall_subdir.IsEmpty() ? name : std::string(s.uninstall_subdir.c_str()) + "\\" + name;
    return {install, "install " + SameFileKey(sub)};
  }
  switch (f.kind) {
    case kKindShared:
      return {"C:\\Program Files\\Common Files\\" + std::string(s.shared_path.IsEmpty() ? s.publisher.c_str() : s.shared_path.c_str()),
              "shared " + SameFileKey(name)};
    case kKindFont:
      return {"C:\\WINDOWS\\Fonts", "font " + SameFileKey(name)};
    case 6:
    case 7:
    case 8:
      return {"C:\\WINDOWS\\SYSTEM32", "system " + SameFileKey(name)};
    default:
      return {install, "install " + SameFileKey(name)};
  }
}

// Two entries writing one file would leave only the last; a path near the Windows limit may fail on an
// installation folder longer than the default.
void CheckPlace(ManifestTable& t, const ArchiveFile& f, const InstallScript& s, PlacedFiles& placed) {
  const TypicalPlace place = PlaceOf(f, s);
  const uint32_t line = t.WhereIs("source").begin.line;
  const auto [it, added] = placed.insert({place.key, {line, f.name}});
  if (!added)
    t.Fail("source", "\"" + f.name + "\" is installed as the same file as \"" + it->second.name + "\" of the entry at line " +
                         std::to_string(it->second.line));
  const std::string name = place.key.substr(place.key.find(' ') + 1);
  if (!place.folder.empty() && place.folder.size() + 1 + name.size() > kMaxWindowsPath)
    t.Warn("source", "\"" + f.name + "\" would be installed as a path of " + std::to_string(place.folder.size() + 1 + name.size()) +
                         " characters under " + place.folder + "; Windows paths end at " + std::to_string(kMaxWindowsPath));
}

// For one file `name` is its name; for a folder or a pattern the folder they go into (a final "\" allowed).
std::string FolderName(ManifestTable& t, bool single) {
  const auto name = t.Text("name");
  if (!name) return "";
  std::string folder = *name;
  if (!single && !folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  const std::string problem = InstalledNameProblem(folder);
  if (!problem.empty()) t.Fail("name", "\"" + *name + "\" " + problem);
  return folder;
}

void ReadFileEntry(ManifestTable& t, const std::string& base, Manifest& m, PlacedFiles& placed) {
  const auto source = t.Path("source");
  if (!source || source->empty()) throw ManifestError(t.Where(), "file: every entry needs a source");
  const std::vector<SourceFile> sources = FindSources(t, base, *source);
  const bool single = fs::is_regular_file(ManifestPath(base, *source));
  const std::string name = FolderName(t, single);
  const ArchiveFile settings = ReadFileSettings(t);
  if (!single && !settings.text1.empty() && (settings.kind == kKindInstallDir || settings.kind == kKindStartup))
    t.Fail("shortcut_name", "names one shortcut, but the source names several files");
  const toml::source_region& where = t.Raw().get("source")->source();
  for (const SourceFile& s : sources) {
    ArchiveFile f = settings;
    f.name = single && !name.empty() ? name : t.InCodePage(s.name, where);
    if (!single && !name.empty()) f.name = name + "\\" + f.name;
    const std::string problem = InstalledNameProblem(f.name);
    if (!problem.empty()) t.Fail("source", s.path + " would be installed as \"" + f.name + "\", which " + problem);
    // The contents are read only when the installer is written; here the file must open and fit.
    std::string reason;
    if (!ReadableFileSize(s.path, f.source_size, reason)) t.Fail("source", "cannot read " + s.path + ": " + reason);
    if (f.source_size > kMaxFileSize)
      t.Fail("source", s.path + " is " + std::to_string(f.source_size) + " bytes, more than the " +
                           std::to_string(kMaxFileSize) + " bytes (1 GiB) one file of an installer can hold");
    f.source = s.path;
    m.inputs.push_back(s.path);
    if (t.Node("time")) ReadTime(t, "time", f.file_time);
    else SourceTime(s.path, f.file_time);
    CheckPlace(t, f, m.script, placed);
    m.files.push_back(std::move(f));
  }
  t.RejectUnknownKeys();
}

}  // namespace

void ReadFiles(ManifestTable& root, const std::string& base, Manifest& m) {
  std::vector<ManifestTable> entries;
  ReadPart(*root.Report(), [&] { entries = root.TableList("file"); });
  PlacedFiles placed;
  for (ManifestTable& entry : entries) ReadPart(*root.Report(), [&] { ReadFileEntry(entry, base, m, placed); });
}
