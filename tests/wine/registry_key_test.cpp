// The registry layer on Wine's registry, below HKEY_CURRENT_USER\Software\VarnobeTest.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/registry_key.h"

namespace {

// Runs RegistryKey through real registry calls below one test key and checks the code each call
// returns. The fixture deletes that tree before and after each case, so a case starts without it
// and may expect kRegCreatedNew. Within a case one object keeps a stack of open keys: opening a
// key makes it current, value and sub-key calls act on it, and closing it brings back the one
// below. A block therefore has to close its keys before the next block relies on there being no
// current key.
constexpr char kBase[] = "VarnobeTest";

class RegistryKeyTest : public ::testing::Test {
 protected:
  // The result is ignored, because in the usual case there is nothing to delete yet. The true
  // argument selects the current user's hive.
  void SetUp() override {
    RegistryKey key;
    key.DeleteSoftwareKey(kBase, true, 0);
  }
  void TearDown() override { SetUp(); }
};

// The context must be the address of an int. The callback only adds to it, so the caller sets the
// starting value.
void CountName(const String&, void* context) { ++*static_cast<int*>(context); }

TEST_F(RegistryKeyTest, OpenCreateAndKeyStack) {
  RegistryKey key;
  // With kRegOpenOnly a missing key is not created, so the call fails and nothing becomes current.
  // The same path with options 0 creates it.
  EXPECT_EQ(key.OpenSoftwareKey("VarnobeTest\\A", true, kRegOpenOnly), kRegOpenFailed);
  EXPECT_FALSE(key.HasCurrentKey());
  EXPECT_EQ(key.OpenSoftwareKey("VarnobeTest\\A", true, 0), kRegCreatedNew);
  RegistryHandle a = key.CurrentKey();
  key.CloseKey();
  EXPECT_EQ(key.OpenSoftwareKey("VarnobeTest\\A", true, 0), kRegOpenedExisting);
  // The handle is fetched again, since the one taken at line creation was closed together with its
  // key.
  a = key.CurrentKey();
  // The sub-key is opened relative to A and goes on top of it. Closing B must bring back the very
  // same handle of A, not a newly opened one.
  EXPECT_EQ(key.OpenSubKey("B", 0), kRegCreatedNew);
  EXPECT_NE(key.CurrentKey(), a);
  key.CloseKey();
  EXPECT_EQ(key.CurrentKey(), a);
  key.CloseKey();
  EXPECT_FALSE(key.HasCurrentKey());
  key.CloseKey();  // nothing current: nothing happens
  // The key A\B exists by now, but without a current key there is no parent to open it from.
  EXPECT_EQ(key.OpenSubKey("B", 0), kRegOpenFailed);
  EXPECT_TRUE(key.SoftwareKeyExists("VarnobeTest\\A\\B", true));
  EXPECT_FALSE(key.SoftwareKeyExists("VarnobeTest\\A\\C", true));
  EXPECT_FALSE(key.SoftwareKeyExists("", true));

  EXPECT_EQ(key.OpenSoftwareKey("VarnobeTest\\A", true, 0), kRegOpenedExisting);
  EXPECT_EQ(key.OpenSubKey("B", 0), kRegOpenedExisting);
  EXPECT_EQ(key.OpenSubKey("C", 0), kRegCreatedNew);
  // Three keys, A, B and C, are open here. CloseKey would drop only C, while this call empties the
  // stack.
  key.CloseEveryKey();
  EXPECT_FALSE(key.HasCurrentKey());
}

TEST_F(RegistryKeyTest, ValuesReadAndWritten) {
  RegistryKey key;
  ASSERT_EQ(key.OpenSoftwareKey("VarnobeTest\\Values", true, 0), kRegCreatedNew);
  String long_text;
  // The letters run from a to z and start again: index 25 gives z, 26 gives a, and the last one,
  // 99, gives v (99 % 26 = 21).
  for (int i = 0; i < 100; ++i) long_text += static_cast<char>('a' + i % 26);
  EXPECT_TRUE(key.WriteText("Long", long_text, 0));
  EXPECT_TRUE(key.ReadText("Long", "default") == long_text);  // larger than the first 32-byte buffer
  EXPECT_TRUE(key.WriteText("Expand", "%SystemRoot%\\x", kRegExpandText));
  EXPECT_STREQ(key.ReadText("Expand", "").c_str(), "%SystemRoot%\\x");  // not expanded
  EXPECT_TRUE(key.WriteText("Binary", "ab", kRegBinary));
  Variant value;
  ASSERT_TRUE(key.ReadValue("Binary", value));
  EXPECT_STREQ(value.Text().c_str(), "ab");
  ASSERT_TRUE(key.ReadValue("Long", value));
  EXPECT_EQ(value.Kind(), VariantKind::kText);
  EXPECT_TRUE(key.WriteNumber("Number", -7, 0));
  EXPECT_EQ(key.ReadNumber("Number", 0), -7);
  // A stored number can also be read as text, and it keeps its sign.
  EXPECT_STREQ(key.ReadText("Number", "").c_str(), "-7");
  EXPECT_TRUE(key.WriteText("Digits", "42abc", 0));
  // Reading a text as a number takes the leading digits and stops at the first other character.
  EXPECT_EQ(key.ReadNumber("Digits", 0), 42);
  EXPECT_EQ(key.ReadNumber("Missing", 99), 99);
  EXPECT_STREQ(key.ReadText("Missing", "dflt").c_str(), "dflt");
  EXPECT_TRUE(key.ValueExists("Number"));
  EXPECT_FALSE(key.ValueExists("Missing"));

  // Option 0x8: an empty text or a zero number deletes instead of writing.
  EXPECT_FALSE(key.WriteText("Missing", "", kRegDeleteEmpty));
  // For a value that does not exist the number form reports success, while the text form above
  // reports false.
  EXPECT_TRUE(key.WriteNumber("Missing", 0, kRegDeleteEmpty));
  EXPECT_TRUE(key.WriteText("Long", "", kRegDeleteEmpty));
  EXPECT_FALSE(key.ValueExists("Long"));
  EXPECT_TRUE(key.WriteNumber("Number", 0, kRegDeleteEmpty));
  EXPECT_FALSE(key.ValueExists("Number"));
  // Without the option an empty text is a value like any other, so it exists and can be deleted
  // exactly once.
  EXPECT_TRUE(key.WriteText("Empty", "", 0));
  EXPECT_TRUE(key.ValueExists("Empty"));
  EXPECT_EQ(key.DeleteValue("Empty"), kRegDeleted);
  EXPECT_EQ(key.DeleteValue("Empty"), kRegDeleteFailed);

  // Variants: integers as numbers, everything else as its text form; no value, or an empty one with
  // option 0x8, deletes.
  EXPECT_TRUE(key.WriteVariant("VInt", Variant::Integer(0x100000005LL), 0));
  // Only the low 32 bits are stored: 0x100000005 loses its top 1 and reads back as 5.
  EXPECT_EQ(key.ReadNumber("VInt", 0), 5);
  EXPECT_TRUE(key.WriteVariant("VReal", Variant::Real(2.5), 0));
  EXPECT_STREQ(key.ReadText("VReal", "").c_str(), "2.5");
  EXPECT_TRUE(key.WriteVariant("VText", Variant::Text(""), 0));
  EXPECT_TRUE(key.ValueExists("VText"));
  EXPECT_TRUE(key.WriteVariant("VText", Variant::Text(""), kRegDeleteEmpty));
  EXPECT_FALSE(key.ValueExists("VText"));
  // A variant without a value deletes even with options 0; an empty text needs kRegDeleteEmpty for
  // that.
  EXPECT_TRUE(key.WriteVariant("VInt", Variant(), 0));
  EXPECT_FALSE(key.ValueExists("VInt"));
  EXPECT_TRUE(key.WriteVariant("VReal", Variant::Real(0), kRegDeleteEmpty));
  EXPECT_FALSE(key.ValueExists("VReal"));

  key.CloseEveryKey();
  // With no current key the answer is kRegNoKey, distinct from the kRegDeleteFailed given for a
  // missing value in an open key.
  EXPECT_EQ(key.DeleteValue("Binary"), kRegNoKey);
  EXPECT_FALSE(key.WriteText("x", "y", 0));
  EXPECT_FALSE(key.ReadValue("Binary", value));
}

TEST_F(RegistryKeyTest, SubKeysCountedEnumeratedAndDeleted) {
  RegistryKey key;
  ASSERT_NE(key.OpenSoftwareKey("VarnobeTest\\Tree", true, 0), kRegOpenFailed);
  int names = 0;
  // An arbitrary error is planted first, so the zero checked afterwards shows that the enumeration
  // clears it when it ends normally.
  SetLastError(1234);
  EXPECT_EQ(key.EnumerateSubKeys(CountName, &names), 0);
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(key.SubKeyCount(), 0);
  EXPECT_TRUE(key.IsKeyEmpty());
  key.CloseKey();

  // Opening a deep path creates the keys on the way, so Tree ends up with two direct sub-keys, L1
  // and X. The value v goes only into the last key of each path.
  for (const char* path : {"VarnobeTest\\Tree\\L1\\L2\\L3", "VarnobeTest\\Tree\\L1\\Other", "VarnobeTest\\Tree\\X"}) {
    ASSERT_NE(key.OpenSoftwareKey(path, true, 0), kRegOpenFailed);
    key.WriteText("v", "1", 0);
    key.CloseKey();
  }
  ASSERT_EQ(key.OpenSoftwareKey("VarnobeTest\\Tree", true, 0), kRegOpenedExisting);
  // Only direct sub-keys count; L2, L3 and Other do not.
  EXPECT_EQ(key.SubKeyCount(), 2);
  EXPECT_FALSE(key.IsKeyEmpty());
  EXPECT_EQ(key.EnumerateSubKeys(CountName, &names), 2);
  // Only-if-empty refuses a key that holds a value, and deletes nothing.
  EXPECT_EQ(key.DeleteSubKey("X", kRegOnlyIfEmpty), kRegNotEmpty);
  // Under kRegOnlyIfEmpty a missing key is answered like one that is not empty. Without the option
  // it gives kRegDeleteFailed, as checked below for L1.
  EXPECT_EQ(key.DeleteSubKey("Missing", kRegOnlyIfEmpty), kRegNotEmpty);
  // An empty name is refused and does not stand for the current key itself, so Tree keeps both
  // sub-keys.
  EXPECT_EQ(key.DeleteSubKey("", 0), kRegNoKey);
  EXPECT_EQ(key.SubKeyCount(), 2);
  // Without options a key is removed with three levels below it.
  EXPECT_EQ(key.DeleteSubKey("L1", 0), kRegDeleted);
  EXPECT_EQ(key.SubKeyCount(), 1);
  EXPECT_EQ(key.DeleteSubKey("L1", 0), kRegDeleteFailed);
  key.CloseKey();
  // X still exists, but a sub-key can only be deleted through a current key. The path form below
  // removes it.
  EXPECT_EQ(key.DeleteSubKey("X", 0), kRegNoKey);

  // The last part of the path names the key to delete and the rest its parent. A path without a
  // backslash has no parent, and a parent that does not exist gives the same kRegNoKey.
  EXPECT_EQ(key.DeleteKeyAtPath(HKEY_CURRENT_USER, "NoBackslash", 0), kRegNoKey);
  EXPECT_EQ(key.DeleteKeyAtPath(HKEY_CURRENT_USER, "Software\\VarnobeTest\\Nope\\X", 0), kRegNoKey);
  EXPECT_EQ(key.DeleteKeyAtPath(HKEY_CURRENT_USER, "Software\\VarnobeTest\\Tree\\X", 0), kRegDeleted);
  EXPECT_FALSE(key.SoftwareKeyExists("VarnobeTest\\Tree\\X", true));
  EXPECT_FALSE(key.HasCurrentKey());
}

TEST_F(RegistryKeyTest, ReadTextAtPath) {
  RegistryKey key;
  ASSERT_NE(key.OpenSoftwareKey("VarnobeTest\\Path", true, 0), kRegOpenFailed);
  key.WriteText("Value", "found", 0);
  key.CloseKey();
  EXPECT_STREQ(key.ReadTextAtPath(HKEY_CURRENT_USER, "Software\\VarnobeTest\\Path\\Value", "d", 0).c_str(), "found");
  // The default stands in for a key that cannot be opened, not for a missing value: here the key
  // opens and the result is empty.
  EXPECT_STREQ(key.ReadTextAtPath(HKEY_CURRENT_USER, "Software\\VarnobeTest\\Path\\None", "d", 0).c_str(), "");
  // Nothing follows the last backslash, so there is no value name and the default comes back.
  EXPECT_STREQ(key.ReadTextAtPath(HKEY_CURRENT_USER, "Software\\VarnobeTest\\Path\\", "d", 0).c_str(), "d");
  // Opening only: a missing key gives the default and is not created; otherwise it is created.
  EXPECT_STREQ(key.ReadTextAtPath(HKEY_CURRENT_USER, "Software\\VarnobeTest\\New\\V", "d", kRegOpenOnly).c_str(), "d");
  EXPECT_FALSE(key.SoftwareKeyExists("VarnobeTest\\New", true));
  // With options 0 the missing key is created by the read. It then holds no such value, which
  // gives the empty text rather than "d".
  EXPECT_STREQ(key.ReadTextAtPath(HKEY_CURRENT_USER, "Software\\VarnobeTest\\New\\V", "d", 0).c_str(), "");
  EXPECT_TRUE(key.SoftwareKeyExists("VarnobeTest\\New", true));
  EXPECT_FALSE(key.HasCurrentKey());
}

}  // namespace
