// tools/tolp/manifest_files.cpp
// The [[file]] entries: each names files of the author's machine (one file, a folder or a pattern) and how
// the installer places them.
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>

#include <ctime>
#include <filesystem>

#include "manifest_parts.h"
#include "startup/file_entry.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kOptionDesktopShortcut = 0x1, kOptionStartMenuShortcut = 0x2, kOptionPermanent = 0x20,
                   kOptionInUninstallDir = 0x40;
constexpr size_t kMaxFileSize = 0x40000000;
constexpr const char* kOutsideTheFolder =
    "a name must stay inside its folder: no \"..\" part, no drive or \":\", no leading \"\\\" or \"/\"";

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
  } keys[] = {{"shortcut_name", f.kind == 0 || f.kind == 5},
              {"font_name", f.kind == 4},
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

// The files an entry's source names: one file; every file below a folder (recursively, the names keeping
// their sub-folders); or the files of a folder matching a pattern with * and ? in its last part. Sorted by
// name, so that the archive does not depend on the order the file system lists them in.
std::vector<SourceFile> FindSources(ManifestTable& t, const std::string& base, const std::string& source) {
  const fs::path path = ManifestPath(base, source);
  std::vector<SourceFile> found;
  if (fs::is_regular_file(path)) return {{path.string(), path.filename().string()}};
  if (fs::is_directory(path)) {
    for (const auto& item : fs::recursive_directory_iterator(path)) {
      if (!item.is_regular_file()) continue;
      std::string name = item.path().lexically_relative(path).generic_string();
      for (char& c : name) c = c == '/' ? '\\' : c;
      found.push_back({item.path().string(), name});
    }
  } else if (path.filename().string().find_first_of("*?") != std::string::npos && fs::is_directory(path.parent_path())) {
    const std::string pattern = path.filename().string();
    for (const auto& item : fs::directory_iterator(path.parent_path()))
      if (item.is_regular_file() && fnmatch(pattern.c_str(), item.path().filename().c_str(), 0) == 0)
        found.push_back({item.path().string(), item.path().filename().string()});
  } else {
    t.Fail("source", "no such file or folder: " + path.string());
  }
  if (found.empty()) t.Fail("source", "names no file: " + path.string());
  std::sort(found.begin(), found.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
  return found;
}

// The settings an entry gives to each of its files.
ArchiveFile ReadFileSettings(ManifestTable& t) {
  ArchiveFile f;
  f.kind = ReadKind(t);
  if (t.Flag("desktop_shortcut", false)) f.options |= kOptionDesktopShortcut;
  if (t.Flag("start_menu_shortcut", false)) f.options |= kOptionStartMenuShortcut;
  f.options |= static_cast<uint32_t>(NameOrNumber(t, "overwrite", kOverwriteModes, 0, 0, 12)) & 0xC;
  if (t.Flag("permanent", false)) f.options |= kOptionPermanent;
  if (t.Flag("in_uninstall_dir", false)) f.options |= kOptionInUninstallDir;
  f.attributes = ReadAttributes(t);
  ReadText1(t, f);
  if (const auto icon = t.Text("icon")) {
    if (!(f.options & (kOptionDesktopShortcut | kOptionStartMenuShortcut)))
      t.Fail("icon", "needs desktop_shortcut or start_menu_shortcut");
    f.text2 = *icon;
  }
  f.text3 = t.Text("arguments", "");
  f.text4 = t.Text("destination", "");
  f.text5 = t.Text("working_dir", "");
  return f;
}

void ReadFileEntry(ManifestTable& t, const std::string& base, std::vector<ArchiveFile>& out) {
  const auto source = t.Path("source");
  if (!source || source->empty()) throw ManifestError(t.Where(), "file: every entry needs a source");
  const std::vector<SourceFile> sources = FindSources(t, base, *source);
  const bool single = sources.size() == 1 && fs::is_regular_file(ManifestPath(base, *source));
  // For one file `name` is its name; for a folder or a pattern it is the folder they go into.
  const auto name = t.Text("name");
  if (name && name->empty()) t.Fail("name", "must not be empty");
  if (name && !IsSafeEntryName(name->c_str())) t.Fail("name", kOutsideTheFolder);
  const ArchiveFile settings = ReadFileSettings(t);
  if (!single && !settings.text1.empty() && (settings.kind == 0 || settings.kind == 5))
    t.Fail("shortcut_name", "names one shortcut, but the source names several files");
  const toml::source_region& where = t.Raw().get("source")->source();
  for (const SourceFile& s : sources) {
    ArchiveFile f = settings;
    f.name = single && name ? *name : t.InCodePage(s.name, where);
    if (!single && name) f.name = *name + (name->back() == '\\' ? "" : "\\") + f.name;
    if (!IsSafeEntryName(f.name.c_str()))
      t.Fail("source", s.path + " would be installed as \"" + f.name + "\"; " + kOutsideTheFolder);
    const std::string bytes = ReadWholeFile(s.path);
    if (bytes.size() > kMaxFileSize) t.Fail("source", s.path + " is larger than 1 GB");
    f.contents.assign(bytes.begin(), bytes.end());
    if (t.Node("time")) ReadTime(t, "time", f.file_time);
    else SourceTime(s.path, f.file_time);
    out.push_back(std::move(f));
  }
  t.RejectUnknownKeys();
}

}  // namespace

void ReadFiles(ManifestTable& root, const std::string& base, Manifest& m) {
  for (ManifestTable& entry : root.TableList("file")) ReadFileEntry(entry, base, m.files);
}
