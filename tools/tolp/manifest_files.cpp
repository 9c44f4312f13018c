// tools/tolp/manifest_files.cpp
// The [[file]] entries: each names a file of the author's machine and how the installer places it.
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "manifest_parts.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kOptionDesktopShortcut = 0x1, kOptionStartMenuShortcut = 0x2, kOptionPermanent = 0x20,
                   kOptionInUninstallDir = 0x40;
constexpr size_t kMaxFileSize = 0x40000000;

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

ArchiveFile ReadFile(ManifestTable& t, const std::string& base) {
  ArchiveFile f;
  const auto source = t.Path("source");
  if (!source || source->empty()) throw ManifestError(t.Where(), "file: every entry needs a source");
  const std::string path = ManifestPath(base, *source);
  if (!fs::is_regular_file(path)) t.Fail("source", "no such file: " + path);
  const std::string bytes = ReadWholeFile(path);
  if (bytes.size() > kMaxFileSize) t.Fail("source", path + " is larger than 1 GB");
  f.contents.assign(bytes.begin(), bytes.end());
  f.name = t.Text("name").value_or(t.InCodePage(fs::path(*source).filename().string(), t.Raw().get("source")->source()));
  if (f.name.empty()) t.Fail("name", "must not be empty");
  f.kind = ReadKind(t);
  if (t.Flag("desktop_shortcut", false)) f.options |= kOptionDesktopShortcut;
  if (t.Flag("start_menu_shortcut", false)) f.options |= kOptionStartMenuShortcut;
  f.options |= static_cast<uint32_t>(NameOrNumber(t, "overwrite", kOverwriteModes, 0, 0, 12)) & 0xC;
  if (t.Flag("permanent", false)) f.options |= kOptionPermanent;
  if (t.Flag("in_uninstall_dir", false)) f.options |= kOptionInUninstallDir;
  f.attributes = ReadAttributes(t);
  const toml::node* time = t.Node("time");
  if (!time) SourceTime(path, f.file_time);
  else ReadTime(t, "time", f.file_time);
  ReadText1(t, f);
  if (const auto icon = t.Text("icon")) {
    if (!(f.options & (kOptionDesktopShortcut | kOptionStartMenuShortcut)))
      t.Fail("icon", "needs desktop_shortcut or start_menu_shortcut");
    f.text2 = *icon;
  }
  f.text3 = t.Text("arguments", "");
  f.text4 = t.Text("destination", "");
  f.text5 = t.Text("working_dir", "");
  t.RejectUnknownKeys();
  return f;
}

}  // namespace

void ReadFiles(ManifestTable& root, const std::string& base, Manifest& m) {
  for (ManifestTable& entry : root.TableList("file")) m.files.push_back(ReadFile(entry, base));
}
