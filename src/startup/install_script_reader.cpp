// startup/install_script_reader.cpp
#include "startup/install_script_reader.h"

#include <cstring>
#include <utility>

#include "startup/archive_errors.h"
#include "startup/checksum32.h"

namespace {

// Field reads over the decoded block. A read past the end completes a number with zero bytes, ends a text
// there and gives an empty blob; the position then stays at the end, so the end-marker test fails.
struct ScriptReader {
  MemoryStream& block;

  // From here on every value reads as zero or empty.
  bool AtEnd() const { return block.Remaining() == 0; }

  uint8_t U8() {
    uint8_t v = 0;
    block.Read(&v, 1);
    return v;
  }
  uint16_t U16() {
    uint8_t b[2];
    block.Read(b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  uint32_t U32() {
    uint8_t b[4];
    block.Read(b, 4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint64_t U64() {
    const uint64_t low = U32();
    return low | static_cast<uint64_t>(U32()) << 32;
  }

  void Text(String& out) {
    const uint8_t* at = block.Data() + block.Position();
    const size_t left = block.Remaining();
    const void* zero = left ? std::memchr(at, 0, left) : nullptr;
    const size_t n = zero ? static_cast<const uint8_t*>(zero) - at : left;
    out.AssignBytes(reinterpret_cast<const char*>(at), static_cast<int>(n));
    block.Seek(block.Position() + n + (zero ? 1 : 0));
  }
  String Text() {
    String s;
    Text(s);
    return s;
  }

  // Exactly n bytes, or an empty value (and the position at the end) when fewer remain.
  void Bytes(String& out, int32_t n) {
    out.Clear();
    if (n <= 0) return;
    if (block.Remaining() < static_cast<size_t>(n)) {
      block.Seek(block.Size());
      return;
    }
    out.AssignBytes(reinterpret_cast<const char*>(block.Data() + block.Position()), n);
    block.Seek(block.Position() + n);
  }
  void Blob(String& out) { Bytes(out, I32()); }

  // Fixed-size raw fields: all zero when the block ends before them.
  void Raw(void* out, size_t n) {
    if (block.Remaining() < n) {
      std::memset(out, 0, n);
      block.Seek(block.Size());
      return;
    }
    block.Read(out, n);
  }
};

// Appends up to `count` entries to the empty list `out`, each read by read_one. Once the block is at its end
// every later entry would read as zeros and empty texts, no test looks at them and the read is bound to
// fail further on, so they are not made: a damaged count costs no memory or time, and the reading goes on
// from the same position with the same values as after them.
template <class T, class ReadOne>
void ReadEntries(ScriptReader& r, uint32_t count, Array<T>& out, ReadOne read_one) {
  for (uint32_t i = 0; i < count && !r.AtEnd(); ++i) read_one(r, out.Append(T()));
}

void ReadText(ScriptReader& r, String& text) { r.Text(text); }

// A text list whose count must not exceed the bound.
bool ReadTextList(ScriptReader& r, Array<String>& out, uint32_t bound) {
  const uint32_t count = r.U32();
  if (count > bound) return false;
  ReadEntries(r, count, out, ReadText);
  return true;
}

void ReadAssociation(ScriptReader& r, FileAssociation& a) {
  a.options = r.U32();
  String* texts[] = {&a.extension, &a.file_class, &a.description, &a.verb,
                     &a.label,     &a.command,    &a.language,    &a.icon};
  for (String* t : texts) r.Text(*t);
}

void ReadShortcut(ScriptReader& r, Shortcut& c) {
  String* texts[] = {&c.target, &c.name, &c.icon, &c.arguments, &c.working_dir};
  for (String* t : texts) r.Text(*t);
  c.desktop = r.U8();
  c.start_menu = r.U8();
  c.startup = r.U8();
  c.permanent = r.U8();
  c.expand_target = 1;
}

void ReadUninstallValue(ScriptReader& r, UninstallData& u) {
  r.Text(u.name);
  u.type = r.U8();
  r.Text(u.value);
}

void ReadFileTimes(ScriptReader& r, ScriptFileTime& t) {
  uint8_t raw[24];
  r.Raw(raw, sizeof raw);
  for (int i = 0; i < 6; ++i)
    t.part[i] = static_cast<int32_t>(static_cast<uint32_t>(raw[4 * i]) | static_cast<uint32_t>(raw[4 * i + 1]) << 8 |
                                     static_cast<uint32_t>(raw[4 * i + 2]) << 16 |
                                     static_cast<uint32_t>(raw[4 * i + 3]) << 24);
}

int ReadHead(ScriptReader& r, const ScriptReadOptions& options, InstallScript& s) {
  s.product_flags = r.U64();
  r.Text(s.taskbar_text);
  s.progress_dialog_position = r.U32();
  if (options.after_field3) options.after_field3(s);
  if (Checksum32(r.block.Data(), r.block.Size()) != options.settings_key) return kErrorSettingsChecksum;
  s.minimum_step_time = r.U16();
  if (s.minimum_step_time > kMaxMinimumStepTime) return kErrorStepTime;
  s.shortcut_mode = r.U8();
  ReadFileTimes(r, s.uninstaller_file_times);
  r.Text(s.publisher);
  r.Text(s.display_name);
  r.Text(s.shared_path);
  r.Text(s.product_start_menu);
  r.Text(s.default_install_dir);
  r.Text(s.display_version);
  r.Text(s.product_registry);
  s.bitmap_size = r.U32();
  if (s.bitmap_size > kMaxBitmapSize) return kErrorBitmapSize;
  s.stretch_mode = r.U32();
  if (!ReadTextList(r, s.license_texts, kMaxPageTexts)) return kErrorLicenseCount;
  if (!ReadTextList(r, s.readme_texts, kMaxPageTexts)) return kErrorReadmeCount;
  r.Text(s.uninstall_subdir);
  r.Text(s.archive_name);
  if (s.archive_name.IsBlank()) return kErrorArchiveName;
  r.Text(s.uninstaller_file_name);
  r.Text(s.uninstall_key_name);
  return 0;
}

int ReadAppearanceAndBatches(ScriptReader& r, const ScriptReadOptions& options, InstallScript& s) {
  s.title_color = r.U32();
  s.title_shadow = r.U8();
  s.title_position = r.U8();
  r.Text(s.title_font);
  s.top_color = r.U32();
  s.bottom_color = r.U32();
  r.Blob(s.background_bitmap);
  if (FlagSet(s.product_flags, kFlagUpdate)) r.Text(s.master_product_name);
  r.Text(s.desktop_folder_name);
  r.Blob(s.desktop_folder_icon);
  r.Text(s.pre_install_batch);
  r.Text(s.post_install_batch);
  r.Text(s.exit_batch);
  r.Text(s.uninstall_batch1);
  r.Text(s.uninstall_batch2);
  r.Raw(s.reserved, sizeof s.reserved);
  s.excluded_systems = r.U32();
  s.data_in_file = r.U8();
  s.first_volume_serial = r.U32();
  r.Text(s.minimum_previous_version);
  r.Text(s.password);
  if (FlagSet(s.product_flags, kFlagRegisterUninstall)) {
    s.uninstaller_patch_offset = r.I32();
    if (s.uninstaller_patch_offset < 0 || s.uninstaller_patch_offset > options.executable_size)
      return kErrorUninstallerPatch;
    if (s.uninstaller_patch_offset > 0) r.Blob(s.uninstaller_patch);
  }
  return 0;
}

int ReadRecordLists(ScriptReader& r, InstallScript& s) {
  for (;;) {
    // At the end every later pattern reads empty, which is never the sentinel: empty records would be
    // added until the bound fails.
    if (r.AtEnd()) return kErrorDeletionCount;
    String pattern = r.Text();
    if (pattern.Compare(kDeletionSentinel) == 0) break;
    if (s.file_deletions.Count() >= kMaxFileDeletions) return kErrorDeletionCount;
    FileDeletion d;
    d.pattern = std::move(pattern);
    d.condition = r.U8();
    r.Text(d.value);
    d.options = r.U32();
    s.file_deletions.Append(std::move(d));
  }

  uint32_t count = r.U32();
  if (count > kMaxScriptRecords) return kErrorAssociationCount;
  ReadEntries(r, count, s.file_associations, ReadAssociation);
  count = r.U32();
  if (count > kMaxScriptRecords) return kErrorShortcutCount;
  ReadEntries(r, count, s.shortcuts, ReadShortcut);
  count = r.U32();
  if (count > kMaxScriptRecords) return kErrorUninstallDataCount;
  ReadEntries(r, count, s.uninstall_data, ReadUninstallValue);
  return 0;
}

// Languages, message count, the language names, then the message table message-major.
int ReadTexts(ScriptReader& r, TextTable& t) {
  const uint32_t languages = r.U8();
  if (languages < 1 || languages > kMaxLanguages) return kErrorLanguageCount;
  const uint32_t messages = r.U32();
  if (messages < 1 || messages > kMaxMessages) return kErrorMessageCount;
  ReadEntries(r, languages, t.language_names, ReadText);
  t.language_index = DefaultLanguageIndex(t.language_names);
  ReadEntries(r, messages, t.entries, [languages](ScriptReader& reader, Array<String>& entry) {
    entry.Resize(static_cast<int>(languages));
    for (String& text : entry) {
      reader.Text(text);
      text.NormalizeLineBreaks();
    }
  });
  return 0;
}

}  // namespace

int ReadInstallScript(MemoryStream& block, const ScriptReadOptions& options, InstallScript& script) {
  block.Seek(0);
  script = InstallScript();  // lists are appended to while reading
  ScriptReader r{block};
  int error = ReadHead(r, options, script);
  if (!error) error = ReadAppearanceAndBatches(r, options, script);
  if (!error) error = ReadRecordLists(r, script);
  if (!error) error = ReadTexts(r, script.texts);
  if (error) return error;
  script.end_marker = r.U32();
  return script.end_marker == kScriptEndMarker ? 0 : kErrorEndMarker;
}

void ApplyScriptDefaults(InstallScript& s, const String& command_line_name, const String& windows_dir) {
  if (!command_line_name.IsEmpty()) s.display_name = command_line_name;
  if (s.shared_path.IsEmpty()) s.shared_path = s.publisher.IsBlank() ? s.display_name : s.publisher;
  if (s.product_start_menu.IsEmpty()) {
    s.product_start_menu = s.display_name;
    if (!s.publisher.IsEmpty()) {
      s.product_start_menu = s.publisher;
      s.product_start_menu += "\\";
      s.product_start_menu += s.display_name;
    }
  }
  if (s.default_install_dir.IsEmpty())
    s.default_install_dir = s.display_name;
  else
    s.default_install_dir.Replace("<os>", windows_dir.c_str(), String::kIgnoreCase);
  if (s.uninstall_key_name.IsBlank()) s.uninstall_key_name = s.display_name;
  if (FlagSet(s.product_flags, kFlagUpdate) && s.master_product_name.IsBlank())
    s.master_product_name = s.display_name;
  s.mono_color = s.top_color == s.bottom_color;
}
