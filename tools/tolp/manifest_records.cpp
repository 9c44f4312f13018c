// tools/tolp/manifest_records.cpp
// The record lists of the manifest: [[delete]], [[association]], [[shortcut]] and [[uninstall_value]].
#include "core/date.h"
#include "manifest_parts.h"

namespace {

// Turns the manifest's record lists into records of the install script. ReadRecordLists passes
// each list to ReadList, which runs the matching reader once per entry inside its own ReadPart, so
// a faulty entry is reported and the next one is still read. A reader fills a local record, checks
// it, rejects unknown keys and appends it last; an exception on the way therefore leaves no
// half-filled record in the script.
constexpr uint32_t kDeleteAtRestart = 2;
constexpr uint8_t kUninstallValueDword = 4;

// Conditions 1 to 3 are date_is, date_from and date_until; 4 to 6 compare sizes.
bool IsDateCondition(uint8_t condition) { return condition >= 1 && condition <= 3; }

void ReadDeletion(ManifestTable& t, InstallScript& s) {
  FileDeletion d;
  const auto pattern = t.Text("pattern");
  if (!pattern || pattern->empty()) throw ManifestError(t.Where(), "delete: every entry needs a pattern");
  if (*pattern == kDeletionSentinel) t.Fail("pattern", "\"~~THE END~~\" ends the list in the archive and cannot be a pattern");
  d.pattern = ToString(*pattern);
  // The range 0 to 255 keeps the cast to one byte from cutting a number given in place of a name.
  d.condition = static_cast<uint8_t>(NameOrNumber(t, "when", kDeletionConditions, 0, 0, 255));
  d.value = ToString(t.Text("value", ""));
  // Condition 0 (always) compares with nothing and so needs no value. Numbers above 6 have no name
  // in the table and are taken without this check.
  if (d.condition >= 1 && d.condition <= 6 && d.value.IsBlank())
    t.Fail("value", "is needed with this condition (a date such as 5/1/2024, or a size in bytes)");
  if (IsDateCondition(d.condition)) {
    // The runtime reads the value with its own date parser and stops with error 65 when it gives no date.
    DateTime parsed;
    ParseDateTime(d.value.c_str(), DateClock{}, parsed);
    if (IsMissing(parsed.date)) t.Fail("value", "\"" + std::string(d.value.c_str()) + "\" is not a date (such as 5/1/2024)");
  }
  d.options = static_cast<uint32_t>(t.Integer("options", 0, 0xFFFFFFFF).value_or(0));
  // The restart bit has one way in, its own key. For example options = 3 is refused because 3 & 2
  // is not zero, while options = 5 with at_restart = true ends as 7.
  if (d.options & kDeleteAtRestart) t.Fail("options", "bit 1 (value 2) is the setting at_restart; write at_restart = true");
  if (t.Flag("at_restart", false)) d.options |= kDeleteAtRestart;
  t.RejectUnknownKeys();
  s.file_deletions.Append(std::move(d));
}

void ReadAssociation(ManifestTable& t, InstallScript& s) {
  FileAssociation a;
  const auto extension = t.Text("extension");
  if (!extension || extension->empty()) throw ManifestError(t.Where(), "association: every entry needs an extension");
  a.extension = ToString(*extension);
  a.file_class = ToString(t.Text("class", ""));
  a.description = ToString(t.Text("description", ""));
  // The fallback applies only when the key is absent; an empty verb in the manifest stays empty.
  a.verb = ToString(t.Text("verb", "open"));
  a.label = ToString(t.Text("label", ""));
  a.command = ToString(t.Text("command", ""));
  a.language = ToString(t.Text("language", ""));
  // The language names must already be in the script when associations are read, since an empty
  // list turns the check below off.
  const Array<String>& names = s.texts.language_names;
  bool known = a.language.IsEmpty() || names.IsEmpty();  // no names: [languages] itself was refused
  for (int i = 0; !known && i < names.Count(); ++i) known = names[i] == a.language;
  if (!known) t.Fail("language", "is not one of the languages in [languages] names");
  a.icon = ToString(t.Text("icon", ""));
  if (t.Flag("default_verb", false)) a.options |= 1;
  t.RejectUnknownKeys();
  s.file_associations.Append(std::move(a));
}

void ReadShortcut(ManifestTable& t, InstallScript& s) {
  Shortcut c;
  const auto target = t.Text("target");
  if (!target || target->empty()) throw ManifestError(t.Where(), "shortcut: every entry needs a target");
  c.target = ToString(*target);
  c.name = ToString(t.Text("name", ""));
  c.icon = ToString(t.Text("icon", ""));
  c.arguments = ToString(t.Text("arguments", ""));
  c.working_dir = ToString(t.Text("working_dir", ""));
  c.desktop = t.Flag("desktop", false);
  c.start_menu = t.Flag("start_menu", false);
  c.startup = t.Flag("startup", false);
  c.permanent = t.Flag("permanent", false);
  // permanent does not count here, as it names no place for the shortcut. The error stands at the
  // table because no single key is at fault.
  if (!c.desktop && !c.start_menu && !c.startup)
    throw ManifestError(t.Where(), "shortcut: set at least one of desktop, start_menu and startup");
  t.RejectUnknownKeys();
  s.shortcuts.Append(std::move(c));
}

// A REG_DWORD value is written from its text read as a decimal number: it must be one that fits 32 bits.
std::string DwordText(ManifestTable& t) {
  // Asking through Node marks the key as used, so an absent or integer value needs no further
  // getter before RejectUnknownKeys.
  const toml::node* value = t.Node("value");
  if (!value) return "";
  int64_t number = 0;
  if (value->is_integer()) {
    number = **value->as_integer();
  } else {
    const std::string text = t.Text("value", "");
    // The search for a non-digit starts after a leading minus, so a lone "-" would pass it and is
    // excluded by name. Fewer than 12 characters leaves room for "-2147483648", which has 11, and
    // keeps std::stoll far from overflow.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789", text[0] == '-' ? 1 : 0) == std::string::npos &&
                        text.size() < 12 && text != "-";
    if (!digits) t.Fail("value", "a dword value must be a decimal number, not \"" + text + "\"");
    number = std::stoll(text);
  }
  // Both the signed and the unsigned reading of 32 bits are accepted, so -1 and 4294967295 are
  // each valid.
  if (number < INT32_MIN || number > int64_t{UINT32_MAX})
    t.Fail("value", "a dword value must be from -2147483648 to 4294967295, not " + std::to_string(number));
  // Writing the number back gives one plain form: the text "007" becomes "7".
  return std::to_string(number);
}

void ReadUninstallValue(ManifestTable& t, InstallScript& s) {
  UninstallData u;
  const auto name = t.Text("name");
  if (!name || name->empty()) throw ManifestError(t.Where(), "uninstall_value: every entry needs a name");
  u.name = ToString(*name);
  u.type = static_cast<uint8_t>(NameOrNumber(t, "type", kUninstallValueTypes, 1, 0, 255));
  u.value = ToString(u.type == kUninstallValueDword ? DwordText(t) : t.Text("value", ""));
  t.RejectUnknownKeys();
  s.uninstall_data.Append(std::move(u));
}

// Reads one list of at most bound entries. The report is dereferenced, so root must have been made
// with one. If the key is not a list of tables, the first ReadPart records that and entries stays
// empty, so nothing more happens.
template <class Reader>
void ReadList(ManifestTable& root, const char* key, size_t bound, Reader read, InstallScript& s) {
  std::vector<ManifestTable> entries;
  ReadPart(*root.Report(), [&] { entries = root.TableList(key); });
  if (entries.size() > bound) {
    // Fail throws, and this ReadPart turns the exception into a reported error so that the lists
    // after this one are still read. None of the entries of an overlong list is read.
    ReadPart(*root.Report(), [&] {
      root.Fail(key, "at most " + std::to_string(bound) + " entries, not " + std::to_string(entries.size()));
    });
    return;
  }
  for (ManifestTable& entry : entries) ReadPart(*root.Report(), [&] { read(entry, s); });
}

}  // namespace

void ReadRecordLists(ManifestTable& root, Manifest& m) {
  ReadList(root, "delete", kMaxFileDeletions, ReadDeletion, m.script);
  ReadList(root, "association", kMaxScriptRecords, ReadAssociation, m.script);
  ReadList(root, "shortcut", kMaxScriptRecords, ReadShortcut, m.script);
  ReadList(root, "uninstall_value", kMaxScriptRecords, ReadUninstallValue, m.script);
}
