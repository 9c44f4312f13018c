// tools/tolp/manifest_table.h
// Typed, checked access to one table of a TOML manifest. Every getter names the key; a value of the wrong
// type, out of its range or unknown to the table throws a ManifestError that carries the manifest line, so
// every message points the author at the place to fix.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "text_encoding.h"

struct ManifestError : std::runtime_error {
  ManifestError(const toml::source_region& where, const std::string& what)
      : std::runtime_error(what), line(where.begin.line), column(where.begin.column) {}
  ManifestError(uint32_t line_, const std::string& what) : std::runtime_error(what), line(line_), column(0) {}
  uint32_t line;
  uint32_t column;
};

// Everything a manifest's check found: errors stop the build, warnings name settings that do nothing or
// limits that may bite. Each carries its manifest line (0 when no line applies).
struct ManifestProblem {
  uint32_t line = 0;
  uint32_t column = 0;
  std::string text;
};

struct ManifestReport {
  std::vector<ManifestProblem> errors;
  std::vector<ManifestProblem> warnings;

  void Error(const ManifestError& e) { errors.push_back({e.line, e.column, e.what()}); }
  void Warning(const toml::source_region& where, const std::string& text) {
    warnings.push_back({where.begin.line, where.begin.column, text});
  }
};

// Runs one part of the manifest's reading; a ManifestError it throws is kept in the report and the reading
// goes on with the next part, so that one build names every faulty part at once. Any other failure of a
// library (a folder that cannot be listed, memory) becomes an error of the part too, never an abort.
template <class Part>
void ReadPart(ManifestReport& report, Part part) {
  try {
    part();
  } catch (const ManifestError& e) {
    report.Error(e);
  } catch (const std::exception& e) {
    report.errors.push_back({0, 0, e.what()});
  }
}

class ManifestTable {
 public:
  // `name` is the table's name as the author wrote it ("product", "file" ...), used in messages. Texts are
  // converted from the manifest's UTF-8 to the Windows code page the installer's texts are written in.
  ManifestTable(const toml::table& table, std::string name, int code_page = kDefaultCodePage,
                ManifestReport* report = nullptr)
      : table_(table), name_(std::move(name)), code_page_(code_page), report_(report) {}

  const std::string& Name() const { return name_; }
  int CodePage() const { return code_page_; }
  const toml::table& Raw() const { return table_; }
  const toml::source_region& Where() const { return table_.source(); }
  bool Has(const char* key) const { return table_.contains(key); }

  std::optional<std::string> Text(const char* key);
  std::string Text(const char* key, const std::string& fallback) { return Text(key).value_or(fallback); }
  std::optional<bool> Flag(const char* key);
  bool Flag(const char* key, bool fallback) { return Flag(key).value_or(fallback); }
  std::optional<int64_t> Integer(const char* key, int64_t min, int64_t max);
  std::vector<std::string> TextList(const char* key);
  // File names of the author's machine stay UTF-8: they name files here, not texts of the installer.
  std::optional<std::string> Path(const char* key);
  std::vector<std::string> PathList(const char* key);
  // A sub-table, or nullopt when absent.
  std::optional<ManifestTable> Table(const char* key);
  // An array of tables ([[key]] entries); empty when absent.
  std::vector<ManifestTable> TableList(const char* key);
  // The node of a key, marked as used; null when absent.
  const toml::node* Node(const char* key);

  // Every key that no getter asked for is an error (kept in the report, or thrown for the first when the
  // table has none): a misspelt key must not pass unnoticed.
  void RejectUnknownKeys() const;

  [[noreturn]] void Fail(const char* key, const std::string& what) const;
  // A warning at the key's line (at the table when the key is absent); dropped when the table has no report.
  void Warn(const char* key, const std::string& what) const;
  ManifestReport* Report() const { return report_; }
  // Where a key stands, or the table when it is absent.
  const toml::source_region& WhereIs(const char* key) const;

  // A UTF-8 text of the manifest in the installer's code page; throws at `where` when it cannot be.
  std::string InCodePage(const std::string& utf8, const toml::source_region& where) const;

 private:
  const toml::table& table_;
  std::string name_;
  int code_page_;
  ManifestReport* report_;
  std::set<std::string> used_;

  std::optional<std::string> RawText(const char* key);
  std::vector<std::string> RawTextList(const char* key);
};
