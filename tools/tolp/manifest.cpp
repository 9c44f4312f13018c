// tools/tolp/manifest.cpp
// The settings part of the manifest: [product], [flags], [window], [pages], [desktop_folder], [batch],
// [archive], [build], [languages] and [messages]; the record lists and files are read by their own files.
#include "manifest.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>

#include "default_messages.h"
#include "file_bytes.h"
#include "installed_names.h"
#include "manifest_parts.h"
#include "message_tables.h"
#include "product_flags.h"
#include "startup/little_endian.h"
#include "ui/packed_bitmap.h"

namespace fs = std::filesystem;

// An absent key gives `fallback` as it is, with no range check. A number goes through Integer with
// the range, a string is looked up in `names`, and an unknown name or a value of another type ends
// in Fail. There is no return after Fail, so this function relies on Fail throwing; other readers
// here do the same when they use a value right after such a check.
int64_t NameOrNumber(ManifestTable& table, const char* key, const NamedValue* names, int64_t fallback,
                     int64_t min, int64_t max) {
  const toml::node* node = table.Node(key);
  if (!node) return fallback;
  // The key is known to be present here, so the optional that Integer gives can be dereferenced.
  if (node->is_integer()) return *table.Integer(key, min, max);
  int64_t value = 0;
  if (node->is_string() && ValueOf(names, (**node->as_string()).c_str(), value)) return value;
  table.Fail(key, std::string("must be one of ") + NameList(names) + " or a number from " + std::to_string(min) +
                      " to " + std::to_string(max));
}

// The length is passed along instead of relying on a terminating NUL, because bitmaps, icons and
// the uninstaller patch come through here too and may hold zero bytes.
String ToString(const std::string& text) {
  String s;
  s.AssignBytes(text.data(), static_cast<int>(text.size()));
  return s;
}

// Returns the raw bytes with no conversion, for texts and binary files alike. A file that cannot
// be read is blamed on `key`, the setting that named it, and does not get into m.inputs.
std::string ReadWholeFile(ManifestTable& table, const char* key, const std::string& path, Manifest& m) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadFileBytes(path, bytes, reason)) table.Fail(key, "cannot read " + path + ": " + reason);
  m.inputs.push_back(path);
  return std::string(bytes.begin(), bytes.end());
}

// The join is purely textual: base "/work/app" and path "../art/logo.bmp" give
// "/work/art/logo.bmp" without a look at the disk. With an empty base, as for a manifest named
// without a folder, the path stays relative to the current directory.
std::string ManifestPath(const std::string& base, const std::string& path) {
  const fs::path p(path);
  return p.is_absolute() ? path : (fs::path(base) / p).lexically_normal().string();
}

namespace {

// A date and time with its offset from UTC, moved to UTC.
void ToUtc(const toml::date& d, const toml::time& t, int offset_minutes, int32_t out[6]) {
  // timegm reads these fields as UTC whatever the time zone of the build machine, so the same
  // manifest gives the same result everywhere. Years count from 1900 and months from 0 in struct
  // tm, hence the shifts here and back again below.
  struct tm local {};
  local.tm_year = d.year - 1900;
  local.tm_mon = d.month - 1;
  local.tm_mday = d.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  // An offset is what local time is ahead of UTC, so it is subtracted. 2024-05-01 00:30 at +02:00
  // has offset 120: 7200 seconds less gives 2024-04-30 22:30, and gmtime_r carries the change into
  // the day and month.
  const time_t instant = timegm(&local) - time_t{offset_minutes} * 60;
  struct tm utc {};
  gmtime_r(&instant, &utc);
  const int32_t parts[6] = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
  for (int i = 0; i < 6; ++i) out[i] = parts[i];
}

}  // namespace

// Fills `out` with year, month, day, hour, minute and second. A time with an offset is moved to
// UTC, one without an offset is stored as written, and fractions of a second are dropped.
void ReadTime(ManifestTable& table, const char* key, int32_t out[6]) {
  const toml::node* node = table.Node(key);
  // Six zeros mean that no time was given. An absent key and "none" both end this way, and month 0
  // cannot be mistaken for a real date.
  for (int i = 0; i < 6; ++i) out[i] = 0;
  if (!node) return;
  if (node->is_string() && **node->as_string() == "none") return;
  std::optional<toml::date> date;
  std::optional<toml::time> time;
  if (const auto* dt = node->as_date_time()) {
    date = (**dt).date;
    time = (**dt).time;
    if ((**dt).offset) return ToUtc(*date, *time, (**dt).offset->minutes, out);
  } else if (const auto* d = node->as_date()) {
    date = **d;
  }
  // A time of day without a date also arrives here with `date` empty and is refused.
  if (!date) table.Fail(key, "must be a date such as 2024-05-01, a date and time such as 2024-05-01T12:30:00, or \"none\"");
  // 2024-05-01 alone gives {2024, 5, 1, -1, 0, 0}, while 2024-05-01T00:00:00 gives hour 0, so
  // midnight and "no time of day" stay distinct.
  out[0] = date->year;
  out[1] = date->month;
  out[2] = date->day;
  out[3] = time ? time->hour : -1;  // a negative hour: no time of day
  out[4] = time ? time->minute : 0;
  out[5] = time ? time->second : 0;
}

namespace {

// The password dialog takes at most 64 characters and the directory dialog's folder field 259: a longer
// value could never be typed or shown whole.
constexpr size_t kMaxPasswordLength = 64;

// The two notations have opposite byte orders: a number is taken as a finished COLORREF, a string
// is red first and has to be turned round.
uint32_t Color(ManifestTable& t, const char* key, uint32_t fallback) {
  const toml::node* node = t.Node(key);
  if (!node) return fallback;
  if (node->is_integer()) return static_cast<uint32_t>(*t.Integer(key, 0, 0xFFFFFFFF));
  const std::string text = node->is_string() ? **node->as_string() : "";
  // Length, "#" and hex digits are all checked before stoul, which would otherwise stop quietly at
  // the first bad character or throw an exception that names no setting. A value that is neither
  // number nor string became "" above and fails on its length.
  if (text.size() != 7 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    t.Fail(key, "must be a colour written \"#RRGGBB\" or a COLORREF number");
  // "#123456" gives rgb 0x123456. Red 0x12 moves to the low byte, green 0x3400 stays, and blue
  // 0x56 moves up to 0x560000, which makes 0x563412.
  const uint32_t rgb = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
  return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;  // COLORREF is 0x00BBGGRR
}

// The window takes a bitmap as a .BMP file without its 14-byte file header.
String BitmapBlock(ManifestTable& w, const std::string& path, Manifest& m) {
  std::string bytes = ReadWholeFile(w, "bitmap", path, m);
  // The header is cut off only when "BM" shows that it is there, so a file that already starts at
  // its bitmap header passes unchanged. The size test keeps a file that is nothing but a file
  // header from becoming an empty block.
  if (bytes.size() > kBitmapFileHeaderSize && bytes.compare(0, 2, "BM") == 0) bytes.erase(0, kBitmapFileHeaderSize);
  // `check` serves only to have the block parsed at build time; what goes into the script is the
  // bytes themselves.
  PackedBitmap check;
  if (!TakeBitmapBlock(check, bytes.data(), static_cast<int>(bytes.size())))
    w.Fail("bitmap", path + " is not a Windows bitmap with a 12- or 40-byte header");
  return ToString(bytes);
}

// An .ico file: reserved 0, type 1, at least one image, and every image inside the file.
bool IsIconFile(const std::string& bytes) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  // The size test has to stay first: the loads after it read up to byte 5.
  if (bytes.size() < 6 || LoadLE16(p) != 0 || LoadLE16(p + 2) != 1 || LoadLE16(p + 4) == 0) return false;
  const size_t count = LoadLE16(p + 4);
  // The directory is 6 bytes plus 16 for each image, so three images need 54 bytes before any
  // entry may be read.
  if (bytes.size() < 6 + 16 * count) return false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = p + 6 + 16 * i;
    // Offset (at 12) plus size (at 8) is added in 64 bits. In 32 bits, offset 0xFFFFFFF0 and size
    // 0x20 would wrap to 0x10 and pass as inside the file.
    if (uint64_t(LoadLE32(entry + 12)) + LoadLE32(entry + 8) > bytes.size()) return false;
  }
  return true;
}

// Apart from the name, every setting is optional, and an absent text becomes an empty string,
// which later checks such as CheckConsistency read as "not given".
void ReadProduct(ManifestTable& p, InstallScript& s) {
  const auto name = p.Text("name");
  if (!name || name->empty()) throw ManifestError(p.Where(), "product.name is required");
  s.display_name = ToString(*name);
  s.publisher = ToString(p.Text("publisher", ""));
  s.display_version = ToString(p.Text("version", ""));
  s.default_install_dir = ToString(p.Text("install_dir", ""));
  if (size_t(s.default_install_dir.Length()) > kMaxWindowsPath)
    p.Fail("install_dir", "a Windows path holds at most " + std::to_string(kMaxWindowsPath) + " characters");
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
  if (size_t(s.password.Length()) > kMaxPasswordLength)
    p.Fail("password", "the password dialog takes at most " + std::to_string(kMaxPasswordLength) + " characters");
  // The fallback is the product name, so this line depends on the check above that `name` holds a
  // value.
  s.taskbar_text = ToString(p.Text("taskbar_text", *name));
  s.minimum_step_time = static_cast<uint16_t>(p.Integer("minimum_step_time", 0, kMaxMinimumStepTime).value_or(0));
  s.shortcut_mode = static_cast<uint8_t>(NameOrNumber(p, "shortcut_mode", kShortcutModes, 0, 0, 255));

  for (const std::string& system : p.TextList("excluded_systems")) {
    int64_t bit = 0;
    if (!ValueOf(kExcludedSystems, system.c_str(), bit))
      p.Fail("excluded_systems", "unknown system \"" + system + "\"; use " + NameList(kExcludedSystems));
    // The bits are joined with OR, so neither the order of the list nor a repeated system changes
    // the result.
    s.excluded_systems |= static_cast<uint32_t>(bit);
  }
  // Comes after all reads because a key counts as known once it has been asked for. A new setting
  // that is read below this call would be refused as unknown.
  p.RejectUnknownKeys();
}

// Walks over the keys that are present instead of asking for each known flag. A misspelt flag is
// therefore reported at its own place, and no RejectUnknownKeys is needed.
void ReadFlags(ManifestTable& f, InstallScript& s) {
  for (const auto& [key, node] : f.Raw()) {
    const std::string name(key.str());
    if (name == "extra_bits") continue;
    const int bit = ProductFlagBit(name.c_str());
    if (bit < 0) throw ManifestError(node.source(), "flags." + name + ": no such flag (see docs/manifest.md)");
    // A flag set to false is checked like the others but leaves its bit alone. The shifted 1 must
    // be 64 bits wide, as bit numbers run up to 63.
    if (f.Flag(name.c_str(), false)) s.product_flags |= 1ull << bit;
  }
  const toml::node* extra = f.Node("extra_bits");
  if (!extra) return;
  const toml::array* list = extra->as_array();
  if (!list) f.Fail("extra_bits", "must be a list of bit numbers, such as [3, 13]");
  for (const toml::node& item : *list) {
    const auto bit = item.value<int64_t>();
    // is_integer comes first, so `bit` is dereferenced only when it holds a value; the range keeps
    // the shift below within 64 bits.
    if (!item.is_integer() || *bit < 0 || *bit > 63)
      throw ManifestError(item.source(), "flags.extra_bits: every entry must be a bit number from 0 to 63");
    // A bit with a name is set by its name, so that every setting an installer has is visible as such.
    if (const char* name = ProductFlagNameOf(static_cast<int>(*bit)))
      throw ManifestError(item.source(), "flags.extra_bits: bit " + std::to_string(*bit) + " is the flag " + name +
                                             "; write " + name + " = true");
    s.product_flags |= 1ull << *bit;
  }
}

// The defaults of the window live in this function and not in InstallScript's reader alone, so
// ReadSettings calls it even when the manifest has no [window].
void ReadWindow(ManifestTable& w, const std::string& base, Manifest& m) {
  InstallScript& s = m.script;
  s.progress_dialog_position = static_cast<uint32_t>(NameOrNumber(w, "progress_position", kProgressPositions, 0, 0, 0xFFFFFFFF));
  s.title_color = Color(w, "title_color", 0x00FFFFFF);
  s.title_shadow = static_cast<uint8_t>(w.Integer("title_shadow", 0, 255).value_or(1));
  s.title_position = static_cast<uint8_t>(NameOrNumber(w, "title_position", kTitlePositions, 1, 0, 255));
  s.title_font = ToString(w.Text("title_font", "Times New Roman Bold Italic"));
  // Being a COLORREF, this default is a half-bright blue and not a red.
  s.top_color = Color(w, "top_color", 0x00800000);
  s.bottom_color = Color(w, "bottom_color", 0x00000000);
  if (const auto bitmap = w.Path("bitmap")) s.background_bitmap = BitmapBlock(w, ManifestPath(base, *bitmap), m);
  // The default size depends on whether a bitmap was loaded, 100 with one and 0 without, so the
  // bitmap has to be read before this line. A bitmap_size in the manifest overrides either.
  const uint32_t size = s.background_bitmap.IsEmpty() ? 0 : 100;
  s.bitmap_size = static_cast<uint32_t>(w.Integer("bitmap_size", 0, kMaxBitmapSize).value_or(size));
  s.stretch_mode = static_cast<uint32_t>(NameOrNumber(w, "stretch_mode", kStretchModes, 2, 0, 0xFFFFFFFF));
  w.RejectUnknownKeys();
}

// A page text from a file: UTF-8 (a byte-order mark is dropped) converted to the installer's code page, its
// line breaks made CR LF, as the dialogs show them.
String PageText(ManifestTable& t, const char* key, const std::string& path, Manifest& m) {
  std::string utf8 = ReadWholeFile(t, key, path, m);
  // Dropped before the conversion, since the mark would otherwise count as a character that the
  // code page may lack. On a file shorter than three bytes the comparison simply fails.
  if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) utf8.erase(0, 3);
  if (utf8.find('\0') != std::string::npos) t.Fail(key, path + " contains a NUL byte and cannot be shown as a text");
  // Checked apart from the conversion, so that the author learns whether the file has the wrong
  // encoding or the text has characters outside the code page.
  if (!IsValidUtf8(utf8)) t.Fail(key, path + " is not UTF-8 text; save it as UTF-8");
  std::string bytes;
  if (!Utf8ToCodePage(utf8, t.CodePage(), bytes))
    t.Fail(key, path + " has characters that code page " + std::to_string(t.CodePage()) + " lacks");
  // The limit counts bytes of the installer's code page, not of the file: an "é" takes two bytes
  // in UTF-8 but one in code page 1252.
  if (bytes.size() > kMaxTextBytes)
    t.Fail(key, path + " is longer than " + std::to_string(kMaxTextBytes) + " bytes, more than a page can show");
  String text = ToString(bytes);
  text.NormalizeLineBreaks();
  return text;
}

// License and readme pages go through the same loop, each with a reference to its own list in the
// script. Within a kind, pages from files come before inline texts, whatever their order in the
// manifest.
void ReadPages(ManifestTable& p, const std::string& base, Manifest& m) {
  InstallScript& s = m.script;
  struct {
    const char* files;
    const char* texts;
    Array<String>& out;
  } lists[] = {{"license_files", "license_texts", s.license_texts}, {"readme_files", "readme_texts", s.readme_texts}};
  for (auto& list : lists) {
    for (const std::string& file : p.PathList(list.files))
      list.out.Append(PageText(p, list.files, ManifestPath(base, file), m));
    // These texts come from TextList already in the code page, so unlike the files they need just
    // their line breaks made uniform.
    for (const std::string& text : p.TextList(list.texts)) {
      String t = ToString(text);
      t.NormalizeLineBreaks();
      list.out.Append(std::move(t));
    }
    // The limit covers files and inline texts together: 12 files and 9 texts make 21 and fail. The
    // error points at the inline texts when there are any, since they were added last.
    if (list.out.Count() > static_cast<int>(kMaxPageTexts))
      p.Fail(p.Has(list.texts) ? list.texts : list.files, "at most 20 pages of each kind, not " + std::to_string(list.out.Count()));
  }
  p.RejectUnknownKeys();
}

void ReadDesktopFolder(ManifestTable& d, const std::string& base, Manifest& m) {
  m.script.desktop_folder_name = ToString(d.Text("name", ""));
  // An empty or absent name is accepted and skips the checks; the icon is read in either case.
  if (!m.script.desktop_folder_name.IsEmpty()) {
    const std::string problem = InstalledNameProblem(m.script.desktop_folder_name.c_str());
    // The backslash needs its own test because InstalledNameProblem is not relied on to refuse it:
    // this must be one folder name and not a path. If both tests object, the message gives the
    // problem that InstalledNameProblem found.
    if (!problem.empty() || m.script.desktop_folder_name.Find('\\') >= 0)
      d.Fail("name", "must be a folder name without \"\\\" that Windows accepts; this one " +
                         (problem.empty() ? std::string("has a \"\\\"") : problem));
  }
  if (const auto icon = d.Path("icon")) {
    const std::string path = ManifestPath(base, *icon);
    const std::string bytes = ReadWholeFile(d, "icon", path, m);
    if (!IsIconFile(bytes)) d.Fail("icon", path + " is not a Windows icon (.ico) file");
    m.script.desktop_folder_icon = ToString(bytes);
  }
  d.RejectUnknownKeys();
}

void ReadBatches(ManifestTable& b, InstallScript& s) {
  // Each key is tied to its field in the script, so a further batch needs one more row here. An
  // absent key leaves an empty batch.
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

// The volumes are "<name><n>.ZEP" beside the installer: the name is a file name without a folder.
void CheckArchiveName(ManifestTable* a, const std::string& name) {
  // Without an [archive] table the name came from the output path, and there is no place in the
  // manifest to point at.
  const toml::source_region where = a ? a->WhereIs("name") : toml::source_region{};
  if (name.find_first_not_of(" \t\r\n") == std::string::npos) throw ManifestError(where, "archive.name must not be blank");
  if (name.find_first_of("\\/") != std::string::npos)
    throw ManifestError(where, "archive.name must be a file name without a folder: the volumes are looked up beside "
                               "the installer");
  // The name is judged in the form it is used in: "setup" is tested as "setup2.ZEP", with a number
  // and the extension added.
  const std::string problem = InstalledNameProblem(name + "2.ZEP");
  if (!problem.empty()) throw ManifestError(where, "archive.name gives volume names that Windows refuses: the name " + problem);
}

// `a` is null when the manifest has no [archive]. The name and the layout are still set then,
// which is why this is called regardless. The product flags must have been read before, as both
// the compression and the patch check use them.
void ReadArchive(ManifestTable* a, const std::string& base, const std::string& output_path, Manifest& m) {
  InstallScript& s = m.script;
  // "out/setup.exe" gives "setup"; archive.name replaces it when given.
  std::string name = fs::path(output_path).stem().string();
  if (a) name = a->Text("name", name);
  CheckArchiveName(a, name);
  // The name, data_in_file and first_volume_serial are each stored in the script and in the
  // layout. A change to one copy has to be made to the other, or the installer's settings no
  // longer match its archive.
  s.archive_name = ToString(name);
  m.layout.archive_name = name;
  m.layout.compress_payload = FlagSet(s.product_flags, kFlagCompressPayload);
  // Unless the manifest says where, the writer puts a large payload after the section.
  m.layout.choose_data_in_file = !(a && a->Has("data_in_file"));
  if (!a) return;
  m.layout.data_in_file = a->Flag("data_in_file", false);
  s.data_in_file = m.layout.data_in_file ? 1 : 0;
  m.layout.max_section_size = static_cast<uint64_t>(a->Integer("volume_size", 0, 0x7FFFFFFF).value_or(0));
  m.layout.first_volume_serial = static_cast<uint32_t>(a->Integer("first_volume_serial", 0, 0xFFFFFFFF).value_or(0));
  s.first_volume_serial = m.layout.first_volume_serial;
  if (auto patch = a->Table("uninstaller_patch")) {
    if (!FlagSet(s.product_flags, kFlagRegisterUninstall))
      throw ManifestError(patch->Where(), "archive.uninstaller_patch needs flags.register_uninstall = true");
    // The smallest offset accepted is 1, which leaves 0 free to mean "not given" in the test
    // below.
    s.uninstaller_patch_offset = static_cast<int32_t>(patch->Integer("offset", 1, 0x7FFFFFFF).value_or(0));
    const auto file = patch->Path("file");
    if (!s.uninstaller_patch_offset || !file)
      throw ManifestError(patch->Where(), "archive.uninstaller_patch needs an offset and a file");
    s.uninstaller_patch = ToString(ReadWholeFile(*patch, "file", ManifestPath(base, *file), m));
    patch->RejectUnknownKeys();
  }
  a->RejectUnknownKeys();
}

// [languages] names: default ["English"]; each name given once and not empty.
std::vector<std::string> ReadLanguageNames(ManifestTable& root) {
  auto languages = root.Table("languages");
  if (!languages) return {"English"};
  // The value is not used here; asking for the key marks it as known, or RejectUnknownKeys below
  // would refuse it.
  languages->Node("code_page");  // read first, by ReadCodePage
  std::vector<std::string> names{"English"};
  // Has tells an absent list, which means English, from an empty one, which is an error.
  if (languages->Has("names")) names = languages->TextList("names");
  if (names.empty() || names.size() > kMaxLanguages) languages->Fail("names", "must list from 1 to 100 language names");
  std::set<std::string> seen;
  for (const std::string& name : names) {
    if (name.empty()) languages->Fail("names", "a language name must not be empty");
    if (!seen.insert(name).second) languages->Fail("names", "\"" + name + "\" is listed twice");
  }
  languages->RejectUnknownKeys();
  return names;
}

// A language with a built-in table gets all of its texts, in the installer's code page.
void UseMessageTable(ManifestTable& root, const std::string& name, int index, TextTable& t) {
  // The names are held in the installer's code page by now, while the built-in tables are looked
  // up by UTF-8 names, so the name is converted back.
  const std::string utf8_name = CodePageToUtf8(name, root.CodePage());
  const MessageTable* table = FindMessageTable(utf8_name);
  // A language without a table keeps the texts that ReadTexts put in its column.
  if (!table) return;
  for (int n = 0; n < kMessageCount; ++n) {
    std::string text;
    // One text that does not fit the code page rejects the manifest, so a language is not left
    // half in its own texts and half in English.
    if (!Utf8ToCodePage(table->texts[n], root.CodePage(), text)) {
      auto languages = root.Table("languages");
      languages->Fail("names", "the built-in " + utf8_name + " texts are written for code page " +
                                   std::to_string(table->code_page) + "; code page " +
                                   std::to_string(root.CodePage()) + " lacks some of their characters");
    }
    t.entries[n][index] = ToString(text);
  }
}

// Every language gets every message: the author's text in that language, else the built-in table of that
// language, else the built-in English one.
void ReadTexts(ManifestTable& root, InstallScript& s) {
  // The texts are laid down in three layers, each over the one before: the English defaults, the
  // built-in tables, then [messages]. Swapping the layers would let a default wipe out an author's
  // text.
  const std::vector<std::string> names = ReadLanguageNames(root);
  TextTable& t = s.texts;
  for (const std::string& name : names) t.language_names.Append(ToString(name));
  t.entries.Resize(kMessageCount);
  // Gives each message one slot per language, in the order of `names`. The later layers assign to
  // entries[n][i], so these slots must exist first.
  for (int n = 0; n < kMessageCount; ++n)
    for (size_t i = 0; i < names.size(); ++i) t.entries[n].Append(DefaultMessage(n).text);
  t.language_index = DefaultLanguageIndex(t.language_names);
  for (size_t i = 0; i < names.size(); ++i) UseMessageTable(root, names[i], static_cast<int>(i), t);

  auto messages = root.Table("messages");
  if (!messages) return;
  for (const auto& [language, node] : messages->Raw()) {
    const std::string key_utf8(language.str());
    // The key is converted before the search because `names` is in the code page; a comparison
    // with the UTF-8 key would miss names with accents.
    const std::string lang = messages->InCodePage(key_utf8, node.source());
    size_t index = 0;
    while (index < names.size() && names[index] != lang) ++index;
    if (index == names.size())
      throw ManifestError(node.source(), "messages." + key_utf8 + ": not one of the languages in [languages] names");
    auto table = messages->Table(key_utf8.c_str());
    for (const auto& [number, text] : table->Raw()) {
      const std::string key(number.str());
      // Digits alone, three at most, count as a number: "12" gives 12 and "007" gives 7, while
      // "1000" and "x1" give -1 and are refused below.
      const int n = key.find_first_not_of("0123456789") == std::string::npos && key.size() < 4 ? std::stoi(key) : -1;
      if (n < 0 || n >= kMessageCount)
        throw ManifestError(text.source(), "messages." + key_utf8 + "." + key + ": message numbers run from 0 to 76");
      String value = ToString(*table->Text(key.c_str()));
      // Done before the check, so that CheckMessageOverride judges the very text that is stored.
      value.NormalizeLineBreaks();
      const std::string problem = CheckMessageOverride(n, value.c_str());
      if (!problem.empty()) throw ManifestError(text.source(), "messages." + key_utf8 + "." + key + ": " + problem);
      t.entries[n][static_cast<int>(index)] = std::move(value);
    }
  }
}

// Falls back to the place of the whole document when the path is not there. The result refers into
// `doc`, which must outlive it.
const toml::source_region& WhereInDocument(const toml::table& doc, const char* path) {
  const toml::node* node = doc.at_path(path).node();
  return node ? node->source() : doc.source();
}

// Holds the rules that span several tables, so it runs after all of them have been read. Problems
// are added to the report instead of thrown, and one finding does not hide the next.
void CheckConsistency(const toml::table& doc, const InstallScript& s, ManifestReport& report) {
  if (!s.master_product_name.IsEmpty() && !FlagSet(s.product_flags, kFlagUpdate))
    report.Error(ManifestError(WhereInDocument(doc, "product.master_product"),
                               "product.master_product is used only with flags.update = true"));
  // Settings that do nothing without another one: the build goes on, the author is told.
  const char* needs_registration[] = {"uninstaller_start_menu_shortcut", "uninstaller_desktop_shortcut",
                                      "uninstaller_shortcut_in_uninstall_dir"};
  if (!FlagSet(s.product_flags, kFlagRegisterUninstall))
    for (const char* name : needs_registration)
      if (FlagSet(s.product_flags, ProductFlagBit(name)))
        report.Warning(WhereInDocument(doc, (std::string("flags.") + name).c_str()),
                       std::string("flags.") + name + " does nothing without flags.register_uninstall = true");
  if (!s.minimum_previous_version.IsEmpty() && !FlagSet(s.product_flags, kFlagWarnOldPreviousVersion))
    report.Warning(WhereInDocument(doc, "product.minimum_previous_version"),
                   "product.minimum_previous_version does nothing without flags.warn_old_previous_version = true");
  if (FlagSet(s.product_flags, kFlagSaveBackgroundBitmap) && s.background_bitmap.IsEmpty())
    report.Warning(WhereInDocument(doc, "flags.save_background_bitmap"),
                   "flags.save_background_bitmap does nothing without window.bitmap");
}

// Without [languages] code_page: the code page of the built-in tables the languages get, else 1252.
int DefaultCodePage(const toml::table& doc) {
  // The names are taken straight from the document as UTF-8, because a ManifestTable needs the
  // code page that is still being worked out here.
  const toml::node* names = doc.at_path("languages.names").node();
  if (!names || !names->is_array()) return kDefaultCodePage;
  std::vector<std::string> utf8_names;
  for (const toml::node& name : *names->as_array())
    if (name.is_string()) utf8_names.push_back(**name.as_string());
  std::string conflict;
  // A negative page means that the languages' tables need different code pages, with the reason in
  // `conflict`; 0 means that no table decides it, and the default is used.
  const int page = TablesCodePage(utf8_names, conflict);
  if (page < 0)
    throw ManifestError(names->source(), "languages.names: " + conflict +
                                             "; an installer shows all its texts in one code page, so build one "
                                             "installer for each");
  return page ? page : kDefaultCodePage;
}

// [languages] code_page: the Windows code page of every text, read before any text is.
int ReadCodePage(const toml::table& doc) {
  const toml::node* node = doc.at_path("languages.code_page").node();
  if (!node) return DefaultCodePage(doc);
  const auto page = node->value<int64_t>();
  // The type is tested first, so `page` is not dereferenced for a value such as a string.
  if (!node->is_integer() || !IsKnownCodePage(static_cast<int>(*page)))
    throw ManifestError(node->source(), "languages.code_page: not a Windows code page this system can convert to");
  return static_cast<int>(*page);
}

// Each table is read in a ReadPart of its own, so an error ends that table and the next is still
// read. After an error `m` may be partly filled. The order matters where one part uses another's
// result: flags come before archive.
void ReadSettings(ManifestTable& root, const toml::table& doc, const std::string& base, const std::string& output_path,
                  Manifest& m, ManifestReport& report) {
  ReadPart(report, [&] {
    auto product = root.Table("product");
    if (!product) throw ManifestError(doc.source(), "the manifest needs a [product] table with at least a name");
    ReadProduct(*product, m.script);
  });
  ReadPart(report, [&] {
    if (auto flags = root.Table("flags")) ReadFlags(*flags, m.script);
  });
  ReadPart(report, [&] {
    // An empty table stands in for a missing [window], so that ReadWindow still fills in its
    // defaults.
    toml::table empty;
    auto window = root.Table("window");
    ManifestTable none(empty, "window", root.CodePage(), &report);
    ReadWindow(window ? *window : none, base, m);
  });
  ReadPart(report, [&] {
    if (auto pages = root.Table("pages")) ReadPages(*pages, base, m);
  });
  ReadPart(report, [&] {
    if (auto desktop = root.Table("desktop_folder")) ReadDesktopFolder(*desktop, base, m);
  });
  ReadPart(report, [&] {
    if (auto batch = root.Table("batch")) ReadBatches(*batch, m.script);
  });
  ReadPart(report, [&] {
    auto archive = root.Table("archive");
    ReadArchive(archive ? &*archive : nullptr, base, output_path, m);
  });
  ReadPart(report, [&] {
    if (auto build = root.Table("build")) {
      if (const auto stub = build->Path("stub")) m.stub_path = ManifestPath(base, *stub);
      build->RejectUnknownKeys();
    }
  });
  // The languages before the records: an association names one of them.
  ReadPart(report, [&] { ReadTexts(root, m.script); });
}

}  // namespace

bool LoadManifest(const std::string& path, const std::string& output_path, Manifest& m, ManifestReport& report) {
  // Starts from a fresh Manifest, so nothing from an earlier load remains in the flags and lists,
  // which are added to and not replaced.
  m = Manifest();
  m.inputs.push_back(path);
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadFileBytes(path, bytes, reason)) {
    report.errors.push_back({0, 0, "cannot read the manifest: " + reason});
    return false;
  }
  toml::table doc;
  try {
    doc = toml::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
  } catch (const toml::parse_error& e) {
    report.Error(ManifestError(e.source(), std::string(e.description())));
    return false;
  }
  const std::string base = fs::path(path).parent_path().string();
  int code_page = kDefaultCodePage;
  // If this fails, the default code page stays in force and reading goes on, so the author sees
  // the other errors in the same run.
  ReadPart(report, [&] { code_page = ReadCodePage(doc); });
  ManifestTable root(doc, "", code_page, &report);
  ReadSettings(root, doc, base, output_path, m, report);
  // The record lists and files follow the settings because they build on them, the language names
  // among others.
  ReadRecordLists(root, m);
  ReadFiles(root, base, m);
  CheckConsistency(doc, m.script, report);
  // Last of the reads, since each reader above marks its top-level table as known by asking for
  // it.
  root.RejectUnknownKeys();
  // In the order of the manifest's lines, as an author reads them.
  const auto by_line = [](const ManifestProblem& a, const ManifestProblem& b) { return a.line < b.line; };
  // A stable sort keeps problems on the same line in the order they were found.
  std::stable_sort(report.errors.begin(), report.errors.end(), by_line);
  std::stable_sort(report.warnings.begin(), report.warnings.end(), by_line);
  // Warnings alone do not make the load fail.
  return report.errors.empty();
}

Manifest LoadManifest(const std::string& path, const std::string& output_path) {
  Manifest m;
  ManifestReport report;
  if (!LoadManifest(path, output_path, m, report)) {
    // The errors are sorted by now, so the first is the one nearest the top of the manifest and
    // not the first one found. Warnings are dropped with the local report; a caller that wants
    // them uses the other overload.
    const ManifestProblem& first = report.errors.front();
    ManifestError error(first.line, first.text);
    // The constructor used here takes a line and a text, so the column is carried over by hand.
    error.column = first.column;
    throw error;
  }
  return m;
}
