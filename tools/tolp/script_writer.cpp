// tools/tolp/script_writer.cpp
#include "script_writer.h"

namespace {

// Serializes an InstallScript into one flat byte block. ScriptBytes appends little-endian numbers,
// zero-terminated texts and length-prefixed blobs to a single vector, and the Write functions call
// it field by field. The block holds no field names or offsets, so a field's position is its only
// identity: adding, removing or reordering a write shifts everything after it and must be matched
// in the reader. EncodeInstallScript runs the parts in their fixed order and closes the block with
// the end marker.
struct ScriptBytes {
  std::vector<uint8_t> out;

  void U8(uint8_t v) { out.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
  }
  // A text ends at its first zero byte in the block, so only the bytes before one can be stored.
  void Text(const String& s) {
    const char* p = s.c_str();
    for (int i = 0; i < s.Length() && p[i]; ++i) U8(static_cast<uint8_t>(p[i]));
    U8(0);
  }
  void Bytes(const String& s) { out.insert(out.end(), s.c_str(), s.c_str() + s.Length()); }
  // Unlike Text, this stores the length first and then every byte, so binary data such as a bitmap
  // may contain zeros.
  void Blob(const String& s) {
    U32(static_cast<uint32_t>(s.Length()));
    Bytes(s);
  }
  void TextList(const Array<String>& list) {
    U32(static_cast<uint32_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) Text(list[i]);
  }
};

void WriteHead(ScriptBytes& w, const InstallScript& s) {
  // The flags come first because they decide whether later fields are present at all.
  w.U64(s.product_flags);
  w.Text(s.taskbar_text);
  w.U32(s.progress_dialog_position);
  w.U16(s.minimum_step_time);
  w.U8(s.shortcut_mode);
  for (int32_t part : s.uninstaller_file_times.part) w.U32(static_cast<uint32_t>(part));
  const String* texts[] = {&s.publisher,           &s.display_name,    &s.shared_path,     &s.product_start_menu,
                           &s.default_install_dir, &s.display_version, &s.product_registry};
  for (const String* t : texts) w.Text(*t);
  w.U32(s.bitmap_size);
  w.U32(s.stretch_mode);
  w.TextList(s.license_texts);
  w.TextList(s.readme_texts);
  w.Text(s.uninstall_subdir);
  w.Text(s.archive_name);
  w.Text(s.uninstaller_file_name);
  w.Text(s.uninstall_key_name);
}

void WriteAppearanceAndBatches(ScriptBytes& w, const InstallScript& s) {
  w.U32(s.title_color);
  w.U8(s.title_shadow);
  w.U8(s.title_position);
  w.Text(s.title_font);
  w.U32(s.top_color);
  w.U32(s.bottom_color);
  w.Blob(s.background_bitmap);
  // Nothing in the block marks a text left out here; only the update bit in the flags tells a
  // reader to expect it.
  if (FlagSet(s.product_flags, kFlagUpdate)) w.Text(s.master_product_name);
  w.Text(s.desktop_folder_name);
  w.Blob(s.desktop_folder_icon);
  const String* batches[] = {&s.pre_install_batch, &s.post_install_batch, &s.exit_batch, &s.uninstall_batch1,
                             &s.uninstall_batch2};
  for (const String* b : batches) w.Text(*b);
  for (uint8_t b : s.reserved) w.U8(b);
  w.U32(s.excluded_systems);
  w.U8(s.data_in_file);
  w.U32(s.first_volume_serial);
  w.Text(s.minimum_previous_version);
  w.Text(s.password);
  // Without the flag not even the offset is written. With it, an offset of 0 or less stands alone,
  // and a positive one is followed by the patch blob.
  if (FlagSet(s.product_flags, kFlagRegisterUninstall)) {
    w.U32(static_cast<uint32_t>(s.uninstaller_patch_offset));
    if (s.uninstaller_patch_offset > 0) w.Blob(s.uninstaller_patch);
  }
}

void WriteRecordLists(ScriptBytes& w, const InstallScript& s) {
  for (int i = 0; i < s.file_deletions.Count(); ++i) {
    const FileDeletion& d = s.file_deletions[i];
    w.Text(d.pattern);
    w.U8(d.condition);
    w.Text(d.value);
    w.U32(d.options);
  }
  // This list has no count in front, unlike the three below. The sentinel stands where the next
  // pattern would be and ends it, so it is written even when there are no deletions.
  w.Text(kDeletionSentinel);

  w.U32(static_cast<uint32_t>(s.file_associations.Count()));
  for (int i = 0; i < s.file_associations.Count(); ++i) {
    const FileAssociation& a = s.file_associations[i];
    w.U32(a.options);
    const String* texts[] = {&a.extension, &a.file_class, &a.description, &a.verb,
                             &a.label,     &a.command,    &a.language,    &a.icon};
    for (const String* t : texts) w.Text(*t);
  }

  w.U32(static_cast<uint32_t>(s.shortcuts.Count()));
  for (int i = 0; i < s.shortcuts.Count(); ++i) {
    const Shortcut& c = s.shortcuts[i];
    const String* texts[] = {&c.target, &c.name, &c.icon, &c.arguments, &c.working_dir};
    for (const String* t : texts) w.Text(*t);
    w.U8(c.desktop);
    w.U8(c.start_menu);
    w.U8(c.startup);
    w.U8(c.permanent);
  }

  w.U32(static_cast<uint32_t>(s.uninstall_data.Count()));
  for (int i = 0; i < s.uninstall_data.Count(); ++i) {
    const UninstallData& u = s.uninstall_data[i];
    w.Text(u.name);
    w.U8(u.type);
    w.Text(u.value);
  }
}

// Writes both counts, then the language names, then the texts message by message, with all
// languages of one message together. The language count takes one byte, so the table may have at
// most 255 languages.
void WriteTexts(ScriptBytes& w, const TextTable& t) {
  const int languages = t.language_names.Count();
  w.U8(static_cast<uint8_t>(languages));
  w.U32(static_cast<uint32_t>(t.entries.Count()));
  for (int i = 0; i < languages; ++i) w.Text(t.language_names[i]);
  // A message with fewer texts than there are languages is filled up with empty ones, each a
  // single zero byte. With 3 languages and 2 texts, one empty text is added; without it the next
  // message's first text would be read as the third language.
  for (int n = 0; n < t.entries.Count(); ++n)
    for (int i = 0; i < languages; ++i) w.Text(i < t.entries[n].Count() ? t.entries[n][i] : String());
}

}  // namespace

std::vector<uint8_t> EncodeInstallScript(const InstallScript& script) {
  ScriptBytes w;
  WriteHead(w, script);
  WriteAppearanceAndBatches(w, script);
  WriteRecordLists(w, script);
  WriteTexts(w, script.texts);
  w.U32(kScriptEndMarker);
  return w.out;
}
