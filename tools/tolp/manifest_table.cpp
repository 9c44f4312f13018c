// tools/tolp/manifest_table.cpp
#include "manifest_table.h"

// Gives checked access to the keys of one TOML table. The getters fetch their value through Node,
// which also notes the key in used_; RejectUnknownKeys compares the table with that set and so
// must run after the last getter. Wrong values end in a thrown ManifestError, while warnings go to
// the report. Text and TextList convert to the installer's code page, whereas Path and PathList
// return the manifest's UTF-8.
const toml::node* ManifestTable::Node(const char* key) {
  used_.insert(key);
  return table_.get(key);
}

// Looks the key up without Node, so asking for a position does not mark the key as used.
const toml::source_region& ManifestTable::WhereIs(const char* key) const {
  const toml::node* node = table_.get(key);
  return node ? node->source() : table_.source();
}

void ManifestTable::Fail(const char* key, const std::string& what) const {
  throw ManifestError(WhereIs(key), name_ + "." + key + ": " + what);
}

void ManifestTable::Warn(const char* key, const std::string& what) const {
  if (report_) report_->Warning(WhereIs(key), name_ + "." + key + ": " + what);
}

std::optional<std::string> ManifestTable::RawText(const char* key) {
  const toml::node* node = Node(key);
  if (!node) return std::nullopt;
  if (!node->is_string()) Fail(key, "must be a text in double quotes");
  const std::string value = **node->as_string();
  // TOML can write a NUL as an escape, and code taking the text as a C string would see only the
  // part before it.
  if (value.find('\0') != std::string::npos) Fail(key, "must not contain a NUL character");
  return value;
}

std::optional<std::string> ManifestTable::Text(const char* key) {
  const auto value = RawText(key);
  if (!value) return value;
  // The node cannot be null here, because RawText has just returned a value for the same key.
  return InCodePage(*value, table_.get(key)->source());
}

std::optional<std::string> ManifestTable::Path(const char* key) { return RawText(key); }

std::optional<bool> ManifestTable::Flag(const char* key) {
  const toml::node* node = Node(key);
  if (!node) return std::nullopt;
  if (!node->is_boolean()) Fail(key, "must be true or false");
  return **node->as_boolean();
}

std::optional<int64_t> ManifestTable::Integer(const char* key, int64_t min, int64_t max) {
  const toml::node* node = Node(key);
  if (!node) return std::nullopt;
  if (!node->is_integer()) Fail(key, "must be a whole number");
  const int64_t value = **node->as_integer();
  if (value < min || value > max)
    Fail(key, "must be from " + std::to_string(min) + " to " + std::to_string(max) + ", not " + std::to_string(value));
  return value;
}

std::vector<std::string> ManifestTable::RawTextList(const char* key) {
  std::vector<std::string> out;
  const toml::node* node = Node(key);
  if (!node) return out;
  // A single text counts as a list of one, so "hidden" and ["hidden"] mean the same.
  if (node->is_string()) return {**node->as_string()};
  const toml::array* list = node->as_array();
  if (!list) Fail(key, "must be a list of texts, such as [\"a\", \"b\"]");
  for (const toml::node& item : *list) {
    // Thrown directly, not through Fail, so that the error points at the faulty item and not at
    // the start of the list.
    if (!item.is_string()) throw ManifestError(item.source(), name_ + "." + key + ": every entry must be a text");
    out.push_back(**item.as_string());
  }
  return out;
}

std::vector<std::string> ManifestTable::TextList(const char* key) {
  std::vector<std::string> out = RawTextList(key);
  for (std::string& text : out) text = InCodePage(text, table_.get(key)->source());
  return out;
}

std::vector<std::string> ManifestTable::PathList(const char* key) { return RawTextList(key); }

std::optional<ManifestTable> ManifestTable::Table(const char* key) {
  const toml::node* node = Node(key);
  if (!node) return std::nullopt;
  if (!node->is_table()) Fail(key, "must be a table, written [" + std::string(key) + "]");
  // The new object starts with an empty used_ set, so its unknown keys are found only by its own
  // RejectUnknownKeys. It refers to the parsed table without copying it; the document must outlive
  // it.
  return ManifestTable(*node->as_table(), name_.empty() ? key : name_ + "." + key, code_page_, report_);
}

std::vector<ManifestTable> ManifestTable::TableList(const char* key) {
  std::vector<ManifestTable> out;
  const toml::node* node = Node(key);
  if (!node) return out;
  const toml::array* list = node->as_array();
  if (!list || !list->is_array_of_tables()) Fail(key, "must be written as [[" + std::string(key) + "]] entries");
  // The entries share the key as their name, so in messages only the line tells them apart.
  for (const toml::node& item : *list) out.emplace_back(*item.as_table(), key, code_page_, report_);
  return out;
}

void ManifestTable::RejectUnknownKeys() const {
  for (const auto& [key, node] : table_) {
    const std::string k(key.str());
    if (used_.count(k)) continue;
    const std::string where = name_.empty() ? k : name_ + "." + k;
    const ManifestError error(node.source(), "unknown setting " + where);
    if (!report_) throw error;
    // With a report the loop goes on and the function returns normally, so a reader that calls it
    // still appends its record.
    report_->Error(error);
  }
}

std::string ManifestTable::InCodePage(const std::string& utf8, const toml::source_region& where) const {
  std::string out;
  if (!Utf8ToCodePage(utf8, code_page_, out))
    throw ManifestError(where, name_ + ": the text \"" + utf8 + "\" has characters that code page " +
                                   std::to_string(code_page_) + " lacks");
  // The length is checked after the conversion, because the limit counts bytes in the code page: a
  // letter of two bytes in UTF-8 may take only one there.
  if (out.size() > kMaxTextBytes)
    throw ManifestError(where, name_ + ": a text is " + std::to_string(out.size()) + " bytes long; the installer takes at most " +
                                   std::to_string(kMaxTextBytes));
  return out;
}
