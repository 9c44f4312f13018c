#include "actions/association_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(AssociationRules, RecordsThatApply) {
  struct {
    const char* extension;
    const char* language;
    bool applies;
  } cases[] = {
      {"txt", "", true},      {"txt", "Deutsch", true}, {"txt", "deutsch", false},
      {"txt", "English", false}, {"", "", false},       {"", "Deutsch", false},
  };
  for (auto& c : cases) {
    FileAssociation record;
    record.extension = c.extension;
    record.language = c.language;
    EXPECT_EQ(AssociationApplies(record, "Deutsch"), c.applies) << c.extension << " " << c.language;
  }
}

TEST(AssociationRules, ExtensionKeyName) {
  EXPECT_STREQ(ExtensionKeyName("txt").c_str(), ".txt");
  EXPECT_STREQ(ExtensionKeyName(".txt").c_str(), ".txt");
  EXPECT_STREQ(ExtensionKeyName("tar.gz").c_str(), ".tar.gz");
}

// The class from the record's class text and the extension's current default value.
TEST(AssociationRules, ClassChoice) {
  struct {
    const char* file_class;
    const char* extension_default;  // read only for a taken class
    bool may_create;                // the extension key may be created
    bool ok;
    const char* name;
    bool taken;  // after the extension was read: a taken class leaves the extension as it is
  } cases[] = {
      {"MyType", "txtfile", true, true, "MyType", false},
      {"!MyType", "txtfile", true, true, "txtfile", true},
      {"!MyType", "", true, true, "MyType", false},
      {"", "txtfile", false, true, "txtfile", true},
      {"", "", false, false, "", true},
      // "!" alone on an extension without a class leaves no name: nothing to associate under.
      {"!", "", true, false, "", true},
      {"!", "txtfile", true, true, "txtfile", true},
  };
  for (auto& c : cases) {
    EXPECT_EQ(MayCreateExtensionKey(c.file_class), c.may_create) << c.file_class;
    AssociationClass chosen = InitialAssociationClass(c.file_class);
    const bool ok = chosen.taken ? TakeExtensionClass(chosen, c.extension_default) : true;
    EXPECT_EQ(ok, c.ok) << c.file_class << " / " << c.extension_default;
    if (!ok) continue;
    EXPECT_STREQ(chosen.name.c_str(), c.name) << c.file_class << " / " << c.extension_default;
    EXPECT_EQ(chosen.taken, c.taken) << c.file_class << " / " << c.extension_default;
  }
}

TEST(AssociationRules, BackupOnlyOfAnotherValue) {
  struct {
    const char* current;
    const char* value;
    bool backup;
  } cases[] = {
      {"", "MyType", false},          {" \t\r\n", "MyType", false},
      {"txtfile", "MyType", true},    {"MYTYPE", "MyType", false},
      {"MyType", "MyType", false},    {"MyType ", "MyType", true},
      {"\xC4rger", "\xE4rger", true},  // only ASCII letters compare without case
  };
  for (auto& c : cases) EXPECT_EQ(NeedsBackup(c.current, c.value), c.backup) << c.current << " / " << c.value;
}

TEST(AssociationRules, AssociationLine) {
  EXPECT_STREQ(AssociationLine(".txt", "txtfile", "open").c_str(), ".txt~!~txtfile~!~open\r\n");
}

}  // namespace
