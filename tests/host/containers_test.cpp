/*
 * Exercises the growing array, the stack and the string-keyed list, often with strings as
 * elements, so that a wrong copy or move would show in their text. Out-of-range edits of an array
 * are ignored, while out-of-range access and popping an empty stack end the process. Those fatal
 * cases run in a child process through EXPECT_EXIT, which checks exit code 1 and the error output,
 * so the test itself carries on.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "core/array.h"
#include "core/list.h"
#include "core/stack.h"
#include "core/string.h"

namespace {
// The bar after each item makes empty items visible: "a|c|||" is a, c and two empty strings.
String Joined(const Array<String>& items) {
  String text;
  for (const String& item : items) text += item + "|";
  return text;
}
}  // namespace

TEST(Array, AppendInsertRemoveResize) {
  Array<String> a;
  a.Append("b");
  a.Insert(0, "a");
  // An index equal to the count is valid and appends; 9 and -1 further down lie outside and change
  // nothing.
  a.Insert(2, "d");
  a.Insert(2, "c");
  a.Insert(9, "never");
  a.Insert(-1, "never");
  EXPECT_STREQ(Joined(a).c_str(), "a|b|c|d|");
  a.RemoveAt(1);
  a.RemoveAt(7);
  EXPECT_STREQ(Joined(a).c_str(), "a|c|d|");
  a.RemoveLast();
  EXPECT_STREQ(a.Last().c_str(), "c");
  a.Resize(4);
  EXPECT_STREQ(Joined(a).c_str(), "a|c|||");
  a.Resize(1);
  EXPECT_STREQ(Joined(a).c_str(), "a|");
  a.Clear();
  a.RemoveLast();
  EXPECT_EQ(a.Count(), 0);
}

TEST(Array, GrowsWithElementsThatOwnMemory) {
  Array<String> a;
  for (int i = 0; i < 1000; ++i) a.Append(IntText(i));
  a.Append(a[3]);  // an element of the array itself, while the array grows
  // The argument refers into the array that is being shifted, so its value must survive the move.
  // The front insertion also pushes the "3" appended before it to index 1001.
  a.Insert(0, a[999]);
  EXPECT_EQ(a.Count(), 1002);
  EXPECT_STREQ(a[0].c_str(), "999");
  EXPECT_STREQ(a[1001].c_str(), "3");
  Array<String> copy = a;
  a[1] = "changed";
  EXPECT_STREQ(copy[1].c_str(), "0");
  Array<String> moved = std::move(copy);
  EXPECT_EQ(moved.Count(), 1002);
  EXPECT_EQ(copy.Count(), 0);
}

TEST(Array, TryResizeRefusesWhatCannotBeHad) {
  Array<int> a;
  a.Append(7);
  EXPECT_FALSE(a.TryResize(-1));
  // With four-byte ints this asks for about 8 GB; the refusal must come back as false and leave
  // the one element in place.
  EXPECT_FALSE(a.TryResize(0x7FFFFFFF));
  EXPECT_EQ(a.Count(), 1);
  EXPECT_TRUE(a.TryResize(3));
  EXPECT_EQ(a[0], 7);
  EXPECT_EQ(a[2], 0);
}

TEST(Array, BadIndexIsFatal) {
  Array<int> a(3);
  const String name = typeid(int).name();
  // The type name varies by compiler, so the expected text is built at run time. The brackets are
  // escaped because EXPECT_EXIT matches a regular expression.
  const String expected = FormatString("Vector<%s>\\[5\\]\r\nmax_index = 2", name.c_str());
  EXPECT_EXIT(a[5] = 1, ::testing::ExitedWithCode(1), expected.c_str());
  EXPECT_EXIT(a[-1] = 1, ::testing::ExitedWithCode(1), "\\[-1\\]\r\nmax_index = 2");
  Vector<String> empty;
  EXPECT_EXIT(empty[0].Length(), ::testing::ExitedWithCode(1), "\\[0\\]\r\nmax_index = -1");
}

TEST(Stack, PushTopPop) {
  Stack<String> s;
  s.Push("HKLM");
  s.Push("Software");
  EXPECT_EQ(s.Count(), 2);
  EXPECT_STREQ(s.Top().c_str(), "Software");
  EXPECT_STREQ(s.Pop().c_str(), "Software");
  EXPECT_STREQ(s.Pop().c_str(), "HKLM");
  EXPECT_TRUE(s.IsEmpty());
  const String expected = FormatString("Stack<%s>::pop", typeid(String).name());
  EXPECT_EXIT(s.Pop(), ::testing::ExitedWithCode(1), expected.c_str());
}

TEST(List, LookupInsertIterate) {
  List<int> counts;
  EXPECT_EQ(counts.Find("x"), nullptr);
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(counts.Insert(FormatString("file%d.dll", i), i));
  // Insert refuses a key that exists and keeps the old value, whereas Set overwrites it or adds a
  // new one.
  EXPECT_FALSE(counts.Insert("file7.dll", 99));
  EXPECT_EQ(*counts.Find("file7.dll"), 7);
  EXPECT_EQ(counts.Find("FILE7.DLL"), nullptr);  // keys are exact
  counts.Set("file7.dll", 70);
  counts.Set("new", 1);
  EXPECT_EQ(*counts.Find("file7.dll"), 70);
  EXPECT_EQ(counts.Count(), 201);
  int n = 0;
  for (const Bucket<int>& b : counts) {
    // Iteration follows insertion order; "new" came last, at n = 200, and is left out of the name
    // check.
    if (n < 200) EXPECT_STREQ(b.key.c_str(), FormatString("file%d.dll", n).c_str());
    ++n;
  }
  EXPECT_EQ(n, 201);
  EXPECT_TRUE(counts.Remove("file0.dll"));
  EXPECT_FALSE(counts.Remove("file0.dll"));
  EXPECT_EQ(counts.Find("file0.dll"), nullptr);
  EXPECT_EQ(*counts.Find("file199.dll"), 199);
  // Removal closes the gap and keeps the order, so lookups have to follow the shifted positions.
  EXPECT_STREQ(counts[0].key.c_str(), "file1.dll");
}

TEST(List, KeysWithAnyByte) {
  List<String> l;
  String a, b;
  // The length is passed because a C string would end at the NUL and make both keys "k".
  a.AppendBytes("k\0a", 3);
  b.AppendBytes("k\0b", 3);
  l.Set(a, "A");
  l.Set(b, "B");
  l.Set("", "empty");
  EXPECT_STREQ(l.Find(a)->c_str(), "A");
  EXPECT_STREQ(l.Find(b)->c_str(), "B");
  EXPECT_STREQ(l.Find("")->c_str(), "empty");
}
