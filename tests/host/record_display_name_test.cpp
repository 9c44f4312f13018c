/*
 * Checks which display name is left once the uninstall data entries have been applied to the
 * product's own name. Each case builds its entries with Entry and Entries, passes them to
 * RecordDisplayNameOf with a small expander, and compares the resulting name.
 */
#include "actions/record_display_name.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Stands in for the expander of install texts: it knows one variable, changes the text in place
// and reports success.
bool ExpandInstallDir(String& text) {
  text.Replace("%InstallDir%", "C:\\App", String::kIgnoreCase);
  return true;
}

UninstallData Entry(const char* name, uint8_t type, const char* value) {
  UninstallData entry;
  entry.name = name;
  entry.type = type;
  entry.value = value;
  return entry;
}

// Keeps the order of the list, which decides the result when two entries name the same value.
Array<UninstallData> Entries(std::initializer_list<UninstallData> list) {
  Array<UninstallData> entries;
  for (const UninstallData& entry : list) entries.Append(entry);
  return entries;
}

TEST(RecordDisplayName, UninstallDataEntriesReplaceTheName) {
  struct {
    std::initializer_list<UninstallData> entries;
    const char* name;
  } cases[] = {
      {{}, "Product"},
      {{Entry("HelpLink", 1, "http://x")}, "Product"},
      {{Entry("DisplayName", 1, "Other")}, "Other"},
      {{Entry("displayname", 2, "In %InstallDir%")}, "In C:\\App"},
      // Written later, the last one stays.
      {{Entry("DisplayName", 1, "First"), Entry("DISPLAYNAME", 1, "Second")}, "Second"},
      // Empty texts and zero numbers delete the value.
      {{Entry("DisplayName", 1, "")}, ""},
      {{Entry("DisplayName", 4, "0")}, ""},
      {{Entry("DisplayName", 4, "12abc")}, "12"},
      {{Entry("DisplayName", 4, "-7")}, "-7"},
  };
  for (auto& c : cases) {
    EXPECT_STREQ(RecordDisplayNameOf("Product", Entries(c.entries), ExpandInstallDir).c_str(), c.name) << c.name;
  }
}

}  // namespace
