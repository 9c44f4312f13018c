// tools/tolp/settings_printer.cpp
#include "settings_printer.h"

#include <cstdio>

#include "manifest_names.h"
#include "product_flags.h"
#include "text_encoding.h"

namespace {

// Turns an install script and its message table into TOML text. Toml collects the output in one
// string, and its helpers each append a header or a whole line; the Print functions choose keys
// and order. In TOML a key belongs to the last header above it, so each function opens its section
// before writing keys, and a key added after another header would land in the wrong table. Strings
// all pass through TomlText, which converts them from the installer's code page and escapes them.
// Values without a name are mostly printed as numbers, so that they are not lost.
struct Toml {
  int code_page;
  std::string out;

  std::string Quoted(const String& value) const { return TomlText(value, code_page); }

  // Puts a blank line before each section except one that opens the output.
  void Section(const char* name) { out += std::string(out.empty() ? "" : "\n") + "[" + name + "]\n"; }
  // Double brackets make a TOML array of tables: each call starts a new element, so repeated
  // records stay separate and in order.
  void Entry(const char* list) { out += std::string("\n[[") + list + "]]\n"; }
  void Text(const char* key, const String& value) { out += std::string(key) + " = " + Quoted(value) + "\n"; }
  void TextIfAny(const char* key, const String& value) {
    if (!value.IsEmpty()) Text(key, value);
  }
  void Number(const char* key, int64_t value) { out += std::string(key) + " = " + std::to_string(value) + "\n"; }
  void Flag(const char* key, bool value) { out += std::string(key) + " = " + (value ? "true" : "false") + "\n"; }
  void FlagIfSet(const char* key, bool value) {
    if (value) Flag(key, true);
  }
  // A named value, or its number when the table has no name for it.
  void Named(const char* key, const NamedValue* table, int64_t value) {
    const char* name = NameOf(table, value);
    if (name) out += std::string(key) + " = \"" + name + "\"\n";
    else Number(key, value);
  }
  // The red part is in the lowest byte, the reverse of the printed order: 0x336699 becomes
  // "#996633".
  void Color(const char* key, uint32_t colorref) {
    // Six hex digits cannot hold a fourth byte, so a larger value is printed as a plain number to
    // keep it whole.
    if (colorref > 0xFFFFFF) return Number(key, colorref);
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colorref & 0xFF, colorref >> 8 & 0xFF, colorref >> 16 & 0xFF);
    out += std::string(key) + " = \"" + text + "\"\n";
  }
  void Time(const char* key, const int32_t t[6]) {
    // The parts are year, month, day, hour, minute and second. Month 0 means no time is set, and
    // the key is left out.
    if (t[1] == 0) return;
    char text[48];
    // A negative hour marks a date without a time of day. Both forms are written without quotes,
    // as TOML dates.
    if (t[3] < 0)
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", t[0], t[1], t[2]);
    else
      std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t[0], t[1], t[2], t[3], t[4], t[5]);
    out += std::string(key) + " = " + text + "\n";
  }
  void TextList(const char* key, const Array<String>& list) {
    if (list.IsEmpty()) return;
    out += std::string(key) + " = [";
    for (int i = 0; i < list.Count(); ++i) out += std::string(i ? ", " : "") + Quoted(list[i]);
    out += "]\n";
  }
  // The text must stay on one line, since anything after a line break would be read as TOML.
  void Comment(const std::string& text) { out += "# " + text + "\n"; }
};

void PrintProduct(Toml& t, const InstallScript& s) {
  t.Section("product");
  t.Text("name", s.display_name);
  // Pairs each key with a pointer to the script's own string, so nothing is copied. Empty ones are
  // skipped by the loop below, whereas name and taskbar_text are printed even when empty.
  const std::pair<const char*, const String*> texts[] = {
      {"publisher", &s.publisher},
      {"version", &s.display_version},
      {"install_dir", &s.default_install_dir},
      {"start_menu_group", &s.product_start_menu},
      {"shared_folder", &s.shared_path},
      {"registry_key", &s.product_registry},
      {"uninstall_key", &s.uninstall_key_name},
      {"uninstall_subdir", &s.uninstall_subdir},
      {"uninstaller_name", &s.uninstaller_file_name},
      {"master_product", &s.master_product_name},
      {"minimum_previous_version", &s.minimum_previous_version},
  };
  for (const auto& [key, value] : texts) t.TextIfAny(key, *value);
  // The password is never shown: whoever reads an installer must not learn it from this tool.
  if (!s.password.IsEmpty()) t.Comment("password: set (not shown)");
  t.Time("uninstaller_time", s.uninstaller_file_times.part);
  t.Text("taskbar_text", s.taskbar_text);
  t.Number("minimum_step_time", s.minimum_step_time);
  t.Named("shortcut_mode", kShortcutModes, s.shortcut_mode);
  // Collects the quoted names of the systems whose bits are set in the mask; the key is left out
  // when there are none.
  std::string systems;
  for (const NamedValue* n = kExcludedSystems; n->name; ++n)
    if (s.excluded_systems & n->value) systems += std::string(systems.empty() ? "" : ", ") + "\"" + n->name + "\"";
  if (!systems.empty()) t.out += "excluded_systems = [" + systems + "]\n";
}

// Prints only the bits that are set. For flags 0x10008, bit 16 gives update = true and bit 3,
// which has no name, gives extra_bits = [3].
void PrintFlags(Toml& t, uint64_t flags) {
  t.Section("flags");
  std::string extra;
  for (int bit = 0; bit < 64; ++bit) {
    if (!FlagSet(flags, bit)) continue;
    if (const char* name = ProductFlagNameOf(bit)) t.Flag(name, true);
    else extra += (extra.empty() ? "" : ", ") + std::to_string(bit);
  }
  if (!extra.empty()) t.out += "extra_bits = [" + extra + "]\n";
}

void PrintWindow(Toml& t, const InstallScript& s) {
  t.Section("window");
  t.Named("progress_position", kProgressPositions, s.progress_dialog_position);
  t.Color("title_color", s.title_color);
  t.Number("title_shadow", s.title_shadow);
  t.Named("title_position", kTitlePositions, s.title_position);
  t.Text("title_font", s.title_font);
  t.Color("top_color", s.top_color);
  t.Color("bottom_color", s.bottom_color);
  t.Number("bitmap_size", s.bitmap_size);
  t.Named("stretch_mode", kStretchModes, s.stretch_mode);
  if (!s.background_bitmap.IsEmpty())
    t.Comment("bitmap: " + std::to_string(s.background_bitmap.Length()) + " bytes (a .BMP without its file header)");
}

void PrintPagesAndBatches(Toml& t, const InstallScript& s) {
  // The header is written only when at least one list has entries, so no empty section appears.
  // The desktop folder below follows the same rule.
  if (!s.license_texts.IsEmpty() || !s.readme_texts.IsEmpty()) {
    t.Section("pages");
    t.TextList("license_texts", s.license_texts);
    t.TextList("readme_texts", s.readme_texts);
  }
  if (!s.desktop_folder_name.IsEmpty() || !s.desktop_folder_icon.IsEmpty()) {
    t.Section("desktop_folder");
    t.TextIfAny("name", s.desktop_folder_name);
    if (!s.desktop_folder_icon.IsEmpty())
      t.Comment("icon: " + std::to_string(s.desktop_folder_icon.Length()) + " bytes");
  }
  const std::pair<const char*, const String*> batches[] = {
      {"pre_install", &s.pre_install_batch}, {"post_install", &s.post_install_batch}, {"exit", &s.exit_batch},
      {"uninstall1", &s.uninstall_batch1},   {"uninstall2", &s.uninstall_batch2}};
  bool any = false;
  // Looks through the batches before writing anything, because the header must come first and is
  // wanted only if one of them has text.
  for (const auto& [key, value] : batches) any = any || !value->IsEmpty();
  if (!any) return;
  t.Section("batch");
  for (const auto& [key, value] : batches) t.TextIfAny(key, *value);
}

void PrintArchive(Toml& t, const InstallScript& s, uint64_t volume_size) {
  t.Section("archive");
  t.Text("name", s.archive_name);
  t.FlagIfSet("data_in_file", s.data_in_file != 0);
  // Volume size 0 means the caller gave none, and the key is omitted.
  if (volume_size) t.Number("volume_size", static_cast<int64_t>(volume_size));
  if (s.first_volume_serial) t.Number("first_volume_serial", s.first_volume_serial);
  if (s.uninstaller_patch_offset > 0)
    t.Comment("uninstaller_patch: offset " + std::to_string(s.uninstaller_patch_offset) + ", " +
              std::to_string(s.uninstaller_patch.Length()) + " bytes");
}

void PrintRecords(Toml& t, const InstallScript& s) {
  for (const FileDeletion& d : s.file_deletions) {
    t.Entry("delete");
    t.Text("pattern", d.pattern);
    t.Named("when", kDeletionConditions, d.condition);
    t.TextIfAny("value", d.value);
    // Bit 1 of the options has its own key, and the remaining bits follow as a number: options 7
    // gives at_restart = true and options = 5.
    t.FlagIfSet("at_restart", d.options & 2);
    if (d.options & ~2u) t.Number("options", d.options & ~2u);
  }
  for (const FileAssociation& a : s.file_associations) {
    t.Entry("association");
    t.Text("extension", a.extension);
    const std::pair<const char*, const String*> texts[] = {
        {"class", &a.file_class}, {"description", &a.description}, {"verb", &a.verb}, {"label", &a.label},
        {"command", &a.command},  {"language", &a.language},       {"icon", &a.icon}};
    // Empty texts are printed here too, so every association shows the same set of text keys. The
    // shortcuts below do the same.
    for (const auto& [key, value] : texts) t.Text(key, *value);
    t.FlagIfSet("default_verb", a.options & 1);
  }
  for (const Shortcut& c : s.shortcuts) {
    t.Entry("shortcut");
    const std::pair<const char*, const String*> texts[] = {{"target", &c.target},       {"name", &c.name},
                                                            {"icon", &c.icon},           {"arguments", &c.arguments},
                                                            {"working_dir", &c.working_dir}};
    for (const auto& [key, value] : texts) t.Text(key, *value);
    t.FlagIfSet("desktop", c.desktop);
    t.FlagIfSet("start_menu", c.start_menu);
    t.FlagIfSet("startup", c.startup);
    t.FlagIfSet("permanent", c.permanent);
  }
  for (const UninstallData& u : s.uninstall_data) {
    t.Entry("uninstall_value");
    t.Text("name", u.name);
    t.Named("type", kUninstallValueTypes, u.type);
    t.Text("value", u.value);
  }
}

}  // namespace

std::string TomlText(const char* bytes, int length, int code_page) {
  const std::string utf8 = CodePageToUtf8(std::string(bytes, static_cast<size_t>(length)), code_page);
  std::string out = "\"";
  // Works byte by byte. This is sound for UTF-8 because every byte of a multi-byte character is
  // 0x80 or higher and so cannot be mistaken for a quote, a backslash or a control character.
  for (const char ch : utf8) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the test against 0x20
    // below, so the comparison uses the unsigned value.
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c >= 0x20 && c != 0x7F) {
          out += ch;
        } else {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", c);
          out += escape;
        }
    }
  }
  return out + "\"";
}

// Each helper appends to the same Toml object, and the order of the calls is the order of the
// sections in the result.
std::string PrintSettings(const InstallScript& script, int code_page, uint64_t volume_size) {
  Toml t{code_page, ""};
  PrintProduct(t, script);
  PrintFlags(t, script.product_flags);
  PrintWindow(t, script);
  PrintPagesAndBatches(t, script);
  PrintArchive(t, script, volume_size);
  PrintRecords(t, script);
  return t.out;
}

std::string PrintMessages(const TextTable& texts, int code_page) {
  Toml t{code_page, ""};
  t.Section("languages");
  if (code_page != kDefaultCodePage) t.Number("code_page", code_page);
  t.TextList("names", texts.language_names);
  // The table is stored by message and printed by language, so every language walks through all
  // messages once.
  for (int lang = 0; lang < texts.language_names.Count(); ++lang) {
    // The language name is quoted because a bare TOML key allows only letters, digits, underscores
    // and hyphens; a space or dot in the name would otherwise break the header or split it.
    t.out += "\n[messages." + t.Quoted(texts.language_names[lang]) + "]\n";
    // The key is the message's index, counted from 0. A message with no text for this language is
    // skipped, not printed as empty, so the numbers may have gaps.
    for (int n = 0; n < texts.entries.Count(); ++n)
      if (lang < texts.entries[n].Count())
        t.out += std::to_string(n) + " = " + t.Quoted(texts.entries[n][lang]) + "\n";
  }
  return t.out;
}
