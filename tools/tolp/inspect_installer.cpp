// tools/tolp/inspect_installer.cpp
// The installer read as the runtime reads it (installer_file.h), then printed: the header and section, the
// settings as a manifest (TOML that builds the same installer), the messages and every file entry. The JSON
// form holds the same: the printed manifest parsed back, with the header and the files beside it.
#include "inspect_installer.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "installer_file.h"
#include "manifest_names.h"
#include "settings_printer.h"
#include "startup/archive_section.h"

namespace {

// The bits that OptionNames can name, 0x6F together. Keep the two in step: a bit named there but
// absent here would be shown twice, and one present here without a name there would vanish from
// the output.
constexpr uint32_t kKnownOptions = 0x1 | 0x2 | 0xC | 0x20 | 0x40;

// Code 0 marks a failure that has no archive error number, so only its text is printed. The result
// is the process exit code, which lets RunInspect report and return in one statement.
int Refuse(const std::string& path, const InstallerFault& fault) {
  if (fault.code) std::fprintf(stderr, "%s: archive error %d: %s\n", path.c_str(), fault.code, fault.text.c_str());
  else std::fprintf(stderr, "%s: %s\n", path.c_str(), fault.text.c_str());
  return 1;
}

// The six numbers are year, month, day, hour, minute and second. Month 0 means no time at all and
// a negative hour means a date alone: {2024, 3, 5, -1, 0, 0} gives "2024-03-05", and with 14, 7, 0
// at the end it gives "2024-03-05T14:07:00".
std::string TimeText(const int32_t t[6]) {
  if (t[1] == 0) return "none";
  char text[40];
  if (t[3] < 0) std::snprintf(text, sizeof text, "%04d-%02d-%02d", t[0], t[1], t[2]);
  else std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t[0], t[1], t[2], t[3], t[4], t[5]);
  return text;
}

std::string Hex(uint32_t v) {
  char text[12];
  std::snprintf(text, sizeof text, "0x%X", v);
  return text;
}

// The option bits of an entry as the manifest names them; bits without a name as a number.
std::vector<std::string> OptionNames(uint32_t options) {
  std::vector<std::string> names;
  if (options & 0x1) names.push_back("desktop_shortcut");
  if (options & 0x2) names.push_back("start_menu_shortcut");
  // These two bits form one field, not two options, and the value 0 adds nothing. kOverwriteModes
  // needs a name for 0x4, 0x8 and 0xC, because the result of NameOf is appended without a test for
  // null.
  if (options & 0xC) names.push_back(std::string("overwrite=") + NameOf(kOverwriteModes, options & 0xC));
  if (options & 0x20) names.push_back("permanent");
  if (options & 0x40) names.push_back("in_uninstall_dir");
  // Unnamed bits are kept together in one number, so nothing in the entry is hidden: 0x91 gives
  // "desktop_shortcut" and "0x90".
  if (options & ~kKnownOptions) names.push_back(Hex(options & ~kKnownOptions));
  return names;
}

std::vector<std::string> AttributeNames(uint32_t attributes) {
  std::vector<std::string> names;
  uint32_t rest = attributes;
  // The table ends at a null name. Each match takes its bits out of the rest, and what remains at
  // the end is shown as one hexadecimal number.
  for (const NamedValue* n = kFileAttributes; n->name; ++n)
    if (attributes & n->value) names.push_back(n->name), rest &= ~static_cast<uint32_t>(n->value);
  if (rest) names.push_back(Hex(rest));
  return names;
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : separator) + p;
  return out;
}

std::string Utf8(const String& s, int code_page) { return CodePageToUtf8(std::string(s.c_str(), s.Length()), code_page); }

// The caller lends the string that holds the digits of an unnamed kind. The returned pointer may
// point into it, so it is good only while that string lives and is not changed, for instance by
// another call.
const char* KindName(uint32_t kind, std::string& number) {
  const char* name = NameOf(kFileKinds, kind);
  number = std::to_string(kind);
  return name ? name : number.c_str();
}

// Every line starts with "#", a comment in TOML, so the header can stand above the printed
// settings without becoming part of the manifest.
void PrintHeader(const InstallerFile& in) {
  const ArchiveSectionInfo& section = in.section;
  const ArchiveHeader& h = in.header;
  std::printf("# Archive section .tolp: file offset %u, %u bytes of raw data, virtual address 0x%X\n",
              section.pointer_to_raw_data, section.size_of_raw_data, section.virtual_address);
  std::printf("# Header: version %u (%.2f), settings %u bytes, SettingsKey 0x%08X, StubChecksum 0x%08X (%s)\n",
              h.version, ArchiveVersionNumber(h.version), h.settings_size, h.settings_key, h.stub_checksum,
              in.stub_checksum_matches ? "matches" : "DIFFERS: the program bytes before the archive were changed");
  std::printf("#         section data %d bytes, %d file(s), payload %d bytes at offset %u, PayloadChecksum 0x%08X\n",
              h.section_data_size, h.file_count, h.payload_size, h.payload_offset, h.payload_checksum);
  if (!in.stub_checksum_matches)
    std::printf("# The runtime refuses such an installer with archive error 40 when flags.verify_stub_checksum is set%s\n",
                FlagSet(in.script.product_flags, kFlagVerifyStubChecksum) ? ", as it is here" : "; it is not");
  for (const VolumeRead& v : in.volumes)
    std::printf("# Volume %s: serial %u, %llu bytes\n", v.name.c_str(), v.serial, static_cast<unsigned long long>(v.data_size));
}

void PrintEntry(const FileEntry& e, int code_page) {
  std::string number;
  // The column widths match the heading printed by RunInspect, so change both together; "0x" and
  // eight digits fill the 10 places of the checksum.
  std::printf("#   %-10u 0x%08X %-19s %-12s %s\n", e.size, e.checksum, TimeText(e.file_time).c_str(),
              KindName(e.kind, number), TomlText(e.name, code_page).c_str());
  std::vector<std::string> details = OptionNames(e.options);
  // All bits set is taken as no attributes given and leaves the detail out, while 0 is a real
  // value and prints "attributes=[]".
  if (e.attributes != 0xFFFFFFFF) details.push_back("attributes=[" + Joined(AttributeNames(e.attributes), ", ") + "]");
  const std::pair<const char*, const String*> texts[] = {
      {"text1", &e.text1}, {"text2", &e.text2}, {"text3", &e.text3}, {"text4", &e.text4}, {"text5", &e.text5}};
  for (const auto& [key, value] : texts)
    if (!value->IsEmpty()) details.push_back(std::string(key) + "=" + TomlText(*value, code_page));
  if (!details.empty()) std::printf("#   %s\n", Joined(details, " ").c_str());
}

// Holds the same facts as PrintEntry, but texts go in as plain UTF-8, since the JSON formatter
// does the quoting. Numbers are widened because a TOML integer is a signed 64-bit value.
toml::table EntryTable(const FileEntry& e, int code_page) {
  toml::table t;
  std::string number;
  t.insert("name", Utf8(e.name, code_page));
  t.insert("kind", KindName(e.kind, number));
  t.insert("size", static_cast<int64_t>(e.size));
  t.insert("checksum", static_cast<int64_t>(e.checksum));
  t.insert("time", TimeText(e.file_time));
  toml::array options;
  for (const std::string& name : OptionNames(e.options)) options.push_back(name);
  t.insert("options", std::move(options));
  // The key is missing, not empty, when no attributes were given; empty texts are left out below
  // in the same way.
  if (e.attributes != 0xFFFFFFFF) {
    toml::array attributes;
    for (const std::string& name : AttributeNames(e.attributes)) attributes.push_back(name);
    t.insert("attributes", std::move(attributes));
  }
  const std::pair<const char*, const String*> texts[] = {
      {"text1", &e.text1}, {"text2", &e.text2}, {"text3", &e.text3}, {"text4", &e.text4}, {"text5", &e.text5}};
  for (const auto& [key, value] : texts)
    if (!value->IsEmpty()) t.insert(key, Utf8(*value, code_page));
  return t;
}

// The JSON counterpart of PrintHeader. The section's virtual address and the payload offset appear
// only in the text form, and the volume list is present even when it is empty.
toml::table HeaderTable(const InstallerFile& in) {
  const ArchiveHeader& h = in.header;
  toml::table t;
  t.insert("version", static_cast<int64_t>(h.version));
  t.insert("section_offset", static_cast<int64_t>(in.section.pointer_to_raw_data));
  t.insert("section_raw_size", static_cast<int64_t>(in.section.size_of_raw_data));
  t.insert("settings_size", static_cast<int64_t>(h.settings_size));
  t.insert("settings_key", static_cast<int64_t>(h.settings_key));
  t.insert("stub_checksum", static_cast<int64_t>(h.stub_checksum));
  t.insert("stub_checksum_matches", in.stub_checksum_matches);
  t.insert("section_data_size", static_cast<int64_t>(h.section_data_size));
  t.insert("file_count", static_cast<int64_t>(h.file_count));
  t.insert("payload_size", static_cast<int64_t>(h.payload_size));
  t.insert("payload_checksum", static_cast<int64_t>(h.payload_checksum));
  toml::array volumes;
  for (const VolumeRead& v : in.volumes)
    volumes.push_back(toml::table{{"name", v.name}, {"serial", static_cast<int64_t>(v.serial)},
                                  {"size", static_cast<int64_t>(v.data_size)}});
  t.insert("volumes", std::move(volumes));
  return t;
}

// Reads the entries in archive order, since one cursor is carried from each entry to the next. A
// count of 0 succeeds with an empty list; the first failure ends the reading.
bool ReadEntries(InstallerFile& in, std::vector<FileEntry>& entries, InstallerFault& fault) {
  PayloadCursor cursor = FileEntries(in);
  for (int32_t i = 0; i < in.header.file_count; ++i) {
    FileEntry entry;
    const int code = ReadNextEntry(in, cursor, entry);
    if (code) {
      // Asked first, because an entry can also fail when the payload itself could not be read;
      // that cause is then reported in place of the entry's code. The number given for a damaged
      // entry counts from 0.
      if (PayloadReadFailed(in, fault)) return false;
      fault.code = code;
      fault.text = std::string(ArchiveErrorMeaning(code)) + " (file entry " + std::to_string(i) + ")";
      return false;
    }
    entry.contents = nullptr;  // held only until the next entry is read
    entries.push_back(std::move(entry));
  }
  return true;
}

int PrintJson(const InstallerFile& in, const std::vector<FileEntry>& entries, const std::string& manifest, int code_page) {
  toml::table settings;
  try {
    // Parsing the printed manifest gives the JSON the same settings as the text form without a
    // second description of them. A text that toml++ rejects ends with exit code 1 before anything
    // reaches standard output.
    settings = toml::parse(manifest);
  } catch (const toml::parse_error& e) {
    std::fprintf(stderr, "%s: the settings cannot be shown as JSON: %s\n", in.path.c_str(), std::string(e.description()).c_str());
    return 1;
  }
  toml::array files;
  for (const FileEntry& e : entries) files.push_back(EntryTable(e, code_page));
  toml::table out{{"header", HeaderTable(in)}, {"settings", std::move(settings)}, {"files", std::move(files)}};
  std::ostringstream text;
  text << toml::json_formatter{out};
  std::printf("%s\n", text.str().c_str());
  return 0;
}

}  // namespace

int RunInspect(const std::string& path, int code_page, bool json) {
  InstallerFile in;
  InstallerFault fault;
  // The payload is loaded only once the installer has opened. All reading, the entries included,
  // comes before the first line of output, so a refused installer leaves standard output empty.
  if (!OpenInstallerFile(path, in, fault) || !LoadInstallerPayload(in, fault)) return Refuse(path, fault);
  std::vector<FileEntry> entries;
  if (!ReadEntries(in, entries, fault)) return Refuse(path, fault);
  const std::string manifest =
      PrintSettings(in.script, code_page, in.volume_size) + "\n" + PrintMessages(in.script.texts, code_page);
  if (json) return PrintJson(in, entries, manifest, code_page);

  PrintHeader(in);
  // The manifest is passed as an argument, not as the format, so a "%s" inside a message text is
  // printed as it stands.
  std::printf("# Install script: %zu bytes decoded\n\n%s", in.script_size, manifest.c_str());
  // The temporary string with the decoded size lives until the whole printf statement ends, so its
  // c_str() is still valid during the call.
  std::printf("\n# Files: %d, payload %d bytes%s\n#   %-10s %-10s %-19s %-12s %s\n", in.header.file_count,
              in.header.payload_size, in.compressed ? (", " + std::to_string(in.decoded_size) + " decoded").c_str() : "",
              "size", "checksum", "time", "kind", "name");
  for (const FileEntry& e : entries) PrintEntry(e, code_page);
  return 0;
}
