// tools/tolp/manifest.cpp
// The settings part of the manifest: [product], [flags], [window], [pages], [desktop_folder], [batch],
// [archive], [build], [languages] and [messages]; the record lists and files are read by their own files.
#include "manifest.h"

#include <filesystem>

#include "default_messages.h"
#include "file_bytes.h"
#include "manifest_parts.h"
#include "product_flags.h"
#include "ui/packed_bitmap.h"

namespace fs = std::filesystem;

int64_t NameOrNumber(ManifestTable& table, const char* key, const NamedValue* names, int64_t fallback,
                     int64_t min, int64_t max) {
  const toml::node* node = table.Node(key);
  if (!node) return fallback;
  if (node->is_integer()) return *table.Integer(key, min, max);
  int64_t value = 0;
  if (node->is_string() && ValueOf(names, (**node->as_string()).c_str(), value)) return value;
  table.Fail(key, std::string("must be one of ") + NameList(names) + " or a number from " + std::to_string(min) +
                      " to " + std::to_string(max));
}

String ToString(const std::string& text) {
  String s;
  s.AssignBytes(text.data(), static_cast<int>(text.size()));
  return s;
}

std::string ReadWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) throw std::runtime_error("cannot read " + path);
  return std::string(bytes.begin(), bytes.end());
}

std::string ManifestPath(const std::string& base, const std::string& path) {
  const fs::path p(path);
  return p.is_absolute() ? path : (fs::path(base) / p).lexically_normal().string();
}

void ReadTime(ManifestTable& table, const char* key, int32_t out[6]) {
  const toml::node* node = table.Node(key);
  for (int i = 0; i < 6; ++i) out[i] = 0;
  if (!node) return;
  if (node->is_string() && **node->as_string() == "none") return;
  std::optional<toml::date> date;
  std::optional<toml::time> time;
  if (const auto* dt = node->as_date_time()) {
    date = (**dt).date;
    time = (**dt).time;
  } else if (const auto* d = node->as_date()) {
    date = **d;
  }
  if (!date) table.Fail(key, "must be a date such as 2024-05-01, a date and time such as 2024-05-01T12:30:00, or \"none\"");
  out[0] = date->year;
  out[1] = date->month;
  out[2] = date->day;
  out[3] = time ? time->hour : -1;  // a negative hour: no time of day
  out[4] = time ? time->minute : 0;
  out[5] = time ? time->second : 0;
}

namespace {

uint32_t Color(ManifestTable& t, const char* key, uint32_t fallback) {
  const toml::node* node = t.Node(key);
  if (!node) return fallback;
  if (node->is_integer()) return static_cast<uint32_t>(*t.Integer(key, 0, 0xFFFFFFFF));
  const std::string text = node->is_string() ? **node->as_string() : "";
  if (text.size() != 7 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    t.Fail(key, "must be a colour written \"#RRGGBB\" or a COLORREF number");
  const uint32_t rgb = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
  return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;  // COLORREF is 0x00BBGGRR
}

// The window takes a bitmap as a .BMP file without its 14-byte file header.
String BitmapBlock(ManifestTable& w, const std::string& path) {
  std::string bytes = ReadWholeFile(path);
  if (bytes.size() > kBitmapFileHeaderSize && bytes.compare(0, 2, "BM") == 0) bytes.erase(0, kBitmapFileHeaderSize);
  PackedBitmap check;
  if (!TakeBitmapBlock(check, bytes.data(), static_cast<int>(bytes.size())))
    w.Fail("bitmap", path + " is not a Windows bitmap with a 12- or 40-byte header");
  return ToString(bytes);
}

void ReadProduct(ManifestTable& p, InstallScript& s) {
  const auto name = p.Text("name");
  if (!name || name->empty()) throw ManifestError(p.Where(), "product.name is required");
  s.display_name = ToString(*name);
  s.publisher = ToString(p.Text("publisher", ""));
  s.display_version = ToString(p.Text("version", ""));
  s.default_install_dir = ToString(p.Text("install_dir", ""));
  s.product_start_menu = ToString(p.Text("start_menu_group", ""));
  s.shared_path = ToString(p.Text("shared_folder", ""));
  s.product_registry = ToString(p.Text("registry_key", ""));
  s.uninstall_key_name = ToString(p.Text("uninstall_key", ""));
  s.uninstall_subdir = ToString(p.Text("uninstall_subdir", ""));
  s.uninstaller_file_name = ToString(p.Text("uninstaller_name", ""));
  ReadTime(p, "uninstaller_time", s.uninstaller_file_times.part);
  s.master_product_name = ToString(p.Text("master_product", ""));
  s.minimum_previous_version = ToString(p.Text("minimum_previous_version", ""));
  s.password = ToString(p.Text("password", ""));
  s.taskbar_text = ToString(p.Text("taskbar_text", *name));
  s.minimum_step_time = static_cast<uint16_t>(p.Integer("minimum_step_time", 0, kMaxMinimumStepTime).value_or(0));
  s.shortcut_mode = static_cast<uint8_t>(NameOrNumber(p, "shortcut_mode", kShortcutModes, 0, 0, 255));

  for (const std::string& system : p.TextList("excluded_systems")) {
    int64_t bit = 0;
    if (!ValueOf(kExcludedSystems, system.c_str(), bit))
      p.Fail("excluded_systems", "unknown system \"" + system + "\"; use " + NameList(kExcludedSystems));
    s.excluded_systems |= static_cast<uint32_t>(bit);
  }
  p.RejectUnknownKeys();
}

void ReadFlags(ManifestTable& f, InstallScript& s) {
  for (const auto& [key, node] : f.Raw()) {
    const std::string name(key.str());
    if (name == "extra_bits") continue;
    const int bit = ProductFlagBit(name.c_str());
    if (bit < 0) throw ManifestError(node.source(), "flags." + name + ": no such flag (see docs/manifest.md)");
    if (f.Flag(name.c_str(), false)) s.product_flags |= 1ull << bit;
  }
  const toml::node* extra = f.Node("extra_bits");
  if (!extra) return;
  const toml::array* list = extra->as_array();
  if (!list) f.Fail("extra_bits", "must be a list of bit numbers, such as [3, 13]");
  for (const toml::node& item : *list) {
    const auto bit = item.value<int64_t>();
    if (!item.is_integer() || *bit < 0 || *bit > 63)
      throw ManifestError(item.source(), "flags.extra_bits: every entry must be a bit number from 0 to 63");
    s.product_flags |= 1ull << *bit;
  }
}

void ReadWindow(ManifestTable& w, const std::string& base, InstallScript& s) {
  s.progress_dialog_position = static_cast<uint32_t>(NameOrNumber(w, "progress_position", kProgressPositions, 0, 0, 0xFFFFFFFF));
  s.title_color = Color(w, "title_color", 0x00FFFFFF);
  s.title_shadow = static_cast<uint8_t>(w.Integer("title_shadow", 0, 255).value_or(1));
  s.title_position = static_cast<uint8_t>(NameOrNumber(w, "title_position", kTitlePositions, 1, 0, 255));
  s.title_font = ToString(w.Text("title_font", "Times New Roman Bold Italic"));
  s.top_color = Color(w, "top_color", 0x00800000);
  s.bottom_color = Color(w, "bottom_color", 0x00000000);
  if (const auto bitmap = w.Path("bitmap")) s.background_bitmap = BitmapBlock(w, ManifestPath(base, *bitmap));
  const uint32_t size = s.background_bitmap.IsEmpty() ? 0 : 100;
  s.bitmap_size = static_cast<uint32_t>(w.Integer("bitmap_size", 0, kMaxBitmapSize).value_or(size));
  s.stretch_mode = static_cast<uint32_t>(NameOrNumber(w, "stretch_mode", kStretchModes, 2, 0, 0xFFFFFFFF));
  w.RejectUnknownKeys();
}

// A page text from a file: line breaks become CR LF, as the dialogs show them.
String PageText(ManifestTable& t, const char* key, const std::string& path) {
  String text = ToString(ReadWholeFile(path));
  if (text.Find('\0') >= 0) t.Fail(key, path + " contains a NUL byte and cannot be shown as a text");
  text.NormalizeLineBreaks();
  return text;
}

void ReadPages(ManifestTable& p, const std::string& base, InstallScript& s) {
  struct {
    const char* files;
    const char* texts;
    Array<String>& out;
  } lists[] = {{"license_files", "license_texts", s.license_texts}, {"readme_files", "readme_texts", s.readme_texts}};
  for (auto& list : lists) {
    for (const std::string& file : p.PathList(list.files)) list.out.Append(PageText(p, list.files, ManifestPath(base, file)));
    for (const std::string& text : p.TextList(list.texts)) {
      String t = ToString(text);
      t.NormalizeLineBreaks();
      list.out.Append(std::move(t));
    }
    if (list.out.Count() > static_cast<int>(kMaxPageTexts))
      p.Fail(p.Has(list.texts) ? list.texts : list.files, "at most 20 pages of each kind, not " + std::to_string(list.out.Count()));
  }
  p.RejectUnknownKeys();
}

void ReadDesktopFolder(ManifestTable& d, const std::string& base, InstallScript& s) {
  s.desktop_folder_name = ToString(d.Text("name", ""));
  if (const auto icon = d.Path("icon")) s.desktop_folder_icon = ToString(ReadWholeFile(ManifestPath(base, *icon)));
  d.RejectUnknownKeys();
}

void ReadBatches(ManifestTable& b, InstallScript& s) {
  struct {
    const char* key;
    String& out;
  } batches[] = {{"pre_install", s.pre_install_batch}, {"post_install", s.post_install_batch},
                 {"exit", s.exit_batch},               {"uninstall1", s.uninstall_batch1},
                 {"uninstall2", s.uninstall_batch2}};
  for (auto& batch : batches) {
    batch.out = ToString(b.Text(batch.key, ""));
    batch.out.NormalizeLineBreaks();
  }
  b.RejectUnknownKeys();
}

void ReadArchive(ManifestTable* a, const std::string& base, const std::string& output_path, Manifest& m) {
  InstallScript& s = m.script;
  std::string name = fs::path(output_path).stem().string();
  if (a) name = a->Text("name", name);
  if (name.find_first_not_of(" \t\r\n") == std::string::npos)
    throw ManifestError(a ? a->Where() : toml::source_region{}, "archive.name must not be blank");
  s.archive_name = ToString(name);
  m.layout.archive_name = name;
  m.layout.compress_payload = FlagSet(s.product_flags, 5);
  if (!a) return;
  m.layout.data_in_file = a->Flag("data_in_file", false);
  s.data_in_file = m.layout.data_in_file ? 1 : 0;
  m.layout.max_section_size = static_cast<uint64_t>(a->Integer("volume_size", 0, 0x7FFFFFFF).value_or(0));
  m.layout.first_volume_serial = static_cast<uint32_t>(a->Integer("first_volume_serial", 0, 0xFFFFFFFF).value_or(0));
  s.first_volume_serial = m.layout.first_volume_serial;
  if (auto patch = a->Table("uninstaller_patch")) {
    if (!FlagSet(s.product_flags, kFlagRegisterUninstall))
      throw ManifestError(patch->Where(), "archive.uninstaller_patch needs flags.register_uninstall = true");
    s.uninstaller_patch_offset = static_cast<int32_t>(patch->Integer("offset", 1, 0x7FFFFFFF).value_or(0));
    const auto file = patch->Path("file");
    if (!s.uninstaller_patch_offset || !file)
      throw ManifestError(patch->Where(), "archive.uninstaller_patch needs an offset and a file");
    s.uninstaller_patch = ToString(ReadWholeFile(ManifestPath(base, *file)));
    patch->RejectUnknownKeys();
  }
  a->RejectUnknownKeys();
}

// Every language gets every message: the author's text in that language, else the built-in English one.
void ReadTexts(ManifestTable& root, InstallScript& s) {
  std::vector<std::string> names{"English"};
  if (auto languages = root.Table("languages")) {
    languages->Node("code_page");  // read first, by ReadCodePage
    names = languages->TextList("names");
    if (names.empty() || names.size() > kMaxLanguages)
      languages->Fail("names", "must list from 1 to 100 language names");
    languages->RejectUnknownKeys();
  }
  TextTable& t = s.texts;
  for (const std::string& name : names) t.language_names.Append(ToString(name));
  t.entries.Resize(kMessageCount);
  for (int n = 0; n < kMessageCount; ++n)
    for (size_t i = 0; i < names.size(); ++i) t.entries[n].Append(DefaultMessage(n).text);

  auto messages = root.Table("messages");
  if (!messages) return;
  for (const auto& [language, node] : messages->Raw()) {
    const std::string key_utf8(language.str());
    const std::string lang = messages->InCodePage(key_utf8, node.source());
    size_t index = 0;
    while (index < names.size() && names[index] != lang) ++index;
    if (index == names.size())
      throw ManifestError(node.source(), "messages." + key_utf8 + ": not one of the languages in [languages] names");
    auto table = messages->Table(key_utf8.c_str());
    for (const auto& [number, text] : table->Raw()) {
      const std::string key(number.str());
      const int n = key.find_first_not_of("0123456789") == std::string::npos && key.size() < 4 ? std::stoi(key) : -1;
      if (n < 0 || n >= kMessageCount)
        throw ManifestError(text.source(), "messages." + key_utf8 + "." + key + ": message numbers run from 0 to 76");
      String value = ToString(*table->Text(key.c_str()));
      value.NormalizeLineBreaks();
      const std::string problem = CheckMessageOverride(n, value.c_str());
      if (!problem.empty()) throw ManifestError(text.source(), "messages." + key_utf8 + "." + key + ": " + problem);
      t.entries[n][static_cast<int>(index)] = std::move(value);
    }
  }
  t.language_index = DefaultLanguageIndex(t.language_names);
}

void CheckConsistency(const toml::table& doc, const InstallScript& s) {
  if (!s.master_product_name.IsEmpty() && !FlagSet(s.product_flags, kFlagUpdate))
    throw ManifestError(doc.source(), "product.master_product is used only with flags.update = true");
}

// [languages] code_page: the Windows code page of every text, read before any text is.
int ReadCodePage(const toml::table& doc) {
  const toml::node* node = doc.at_path("languages.code_page").node();
  if (!node) return kDefaultCodePage;
  const auto page = node->value<int64_t>();
  if (!node->is_integer() || !IsKnownCodePage(static_cast<int>(*page)))
    throw ManifestError(node->source(), "languages.code_page: not a Windows code page this system can convert to");
  return static_cast<int>(*page);
}

}  // namespace

Manifest LoadManifest(const std::string& path, const std::string& output_path) {
  toml::table doc;
  try {
    doc = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    throw ManifestError(e.source(), std::string(e.description()));
  }
  const std::string base = fs::path(path).parent_path().string();
  Manifest m;
  ManifestTable root(doc, "", ReadCodePage(doc));
  auto product = root.Table("product");
  if (!product) throw ManifestError(doc.source(), "the manifest needs a [product] table with at least a name");
  ReadProduct(*product, m.script);
  if (auto flags = root.Table("flags")) ReadFlags(*flags, m.script);
  auto window = root.Table("window");
  if (window) {
    ReadWindow(*window, base, m.script);
  } else {
    toml::table empty;
    ManifestTable none(empty, "window");
    ReadWindow(none, base, m.script);
  }
  if (auto pages = root.Table("pages")) ReadPages(*pages, base, m.script);
  if (auto desktop = root.Table("desktop_folder")) ReadDesktopFolder(*desktop, base, m.script);
  if (auto batch = root.Table("batch")) ReadBatches(*batch, m.script);
  auto archive = root.Table("archive");
  ReadArchive(archive ? &*archive : nullptr, base, output_path, m);
  if (auto build = root.Table("build")) {
    if (const auto stub = build->Path("stub")) m.stub_path = ManifestPath(base, *stub);
    build->RejectUnknownKeys();
  }
  ReadRecordLists(root, m);
  ReadFiles(root, base, m);
  ReadTexts(root, m.script);
  CheckConsistency(doc, m.script);
  root.RejectUnknownKeys();
  return m;
}
