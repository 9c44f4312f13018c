/*
 * Tables of registry paths check that RemovableProductKey strips outer backslashes and answers
 * with an empty string when the path names nothing or starts with a shared first part such as
 * Microsoft, and that ParentKeyPath drops the last part, leaving nothing for a single name.
 */
#include "uninstall/product_key_removal.h"

#include <gtest/gtest.h>

namespace {

TEST(ProductKeyRemoval, RemovableKeyAndItsParents) {
  struct {
    const char* product_registry;
    const char* key;
  } cases[] = {
      {"Vendor\\Product\\Settings", "Vendor\\Product\\Settings"},
      {"Vendor\\Product\\", "Vendor\\Product"},  // a trailing backslash would leave no name to delete
      {"\\Vendor\\\\", "Vendor"},
      {"Microsoft", ""},  {"microsoft\\Windows\\CurrentVersion\\Run", ""},
      {"Classes\\.txt", ""}, {"POLICIES\\Vendor", ""}, {"\\Microsoft\\Vendor", ""},
      {"MicrosoftTools\\App", "MicrosoftTools\\App"},  // only the whole first part counts
      {"\\", ""}, {"", ""},
  };
  for (auto& c : cases) EXPECT_STREQ(RemovableProductKey(c.product_registry).c_str(), c.key) << c.product_registry;

  EXPECT_STREQ(ParentKeyPath("Vendor\\Product\\Settings").c_str(), "Vendor\\Product");
  EXPECT_STREQ(ParentKeyPath("Vendor").c_str(), "");
}

}  // namespace
