/*
 * Pins down the rules of String, a byte string that keeps its own length and capacity, and of the
 * format and number helpers that work with it. In the table-driven tests each row starts from
 * fresh values and depends on no other row, so a new edge case is one more row. Other tests edit
 * one String step by step, and there the order of the lines matters.
 */
#include "core/string.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(String, EmptyHoldsNoBufferAndGivesEmptyText) {
  String s;
  EXPECT_STREQ(s.c_str(), "");
  EXPECT_EQ(s.Capacity(), 0);
  s = "abc";
  // Assigning an empty text gives the buffer back instead of keeping it for reuse, so the capacity
  // returns to 0.
  s.Assign("");
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_STREQ(s.c_str(), "");
}

// A reallocation reserves 33 bytes beyond the new length: length 1 gives capacity 34, 34 gives 67,
// 67 gives 100 and 100 gives 133. Shrinking keeps the buffer until the length falls more than 512
// below the capacity, and length 0 frees it.
TEST(String, CapacityRule) {
  String s;
  int reallocations = 0;
  int last_capacity = 0;
  for (int i = 0; i < 100; ++i) {
    s.Append('x');
    if (s.Capacity() != last_capacity) ++reallocations;
    last_capacity = s.Capacity();
    // Strictly greater, because the terminating NUL needs a byte beyond the text.
    EXPECT_GT(s.Capacity(), s.Length());
  }
  EXPECT_EQ(reallocations, 4);  // at lengths 1, 34, 67 and 100
  EXPECT_EQ(s.Capacity(), 133);

  String big;
  big.SetLength(1000);
  EXPECT_EQ(big.Capacity(), 1033);
  big.RemoveRight(100);
  EXPECT_EQ(big.Capacity(), 1033);  // 900 is within 512 of the capacity: kept
  big.SetLength(400);
  EXPECT_EQ(big.Capacity(), 433);   // more than 512 below: reallocated
  big.SetLength(0);
  EXPECT_EQ(big.Capacity(), 0);
}

TEST(String, OverflowIsFatal) {
  String s;
  // The fatal call runs in a child process, so s is unchanged here and can be used below. The
  // doubled backslashes make the parentheses literal in the regular expression.
  EXPECT_EXIT(s.SetLength(String::kMaxCapacity), ::testing::ExitedWithCode(1),
              "String overflow \\(1073741856\\)");
  EXPECT_FALSE(s.TrySetLength(String::kMaxCapacity));
  EXPECT_FALSE(s.TrySetLength(-1));
  EXPECT_TRUE(s.TrySetLength(10));
  EXPECT_EQ(s.Length(), 10);
}

// The source may lie in the buffer being edited, so an edit must not lose bytes it still has to
// read when it moves or reallocates them.
TEST(String, EditingWithSourceInsideItself) {
  String s = "abcdef";
  s.ReplaceRange(1, 2, s.c_str() + 3, 3);  // "a" + "def" + "def"
  EXPECT_STREQ(s.c_str(), "adefdef");
  s.Append(s);
  EXPECT_STREQ(s.c_str(), "adefdefadefdef");
  s.Assign(s.c_str() + 7, 3);
  EXPECT_STREQ(s.c_str(), "ade");
  s.Insert(0, s);
  EXPECT_STREQ(s.c_str(), "adeade");
}

// An insert position outside 0 to the length changes nothing, while a count that runs past the end
// is clipped, as in ReplaceRange(1, 99) on abc. For line breaks, CR LF and LF CR are one break
// each, but two equal bytes are two, so LF LF becomes CR LF CR LF.
TEST(String, EditingOperations) {
  struct Case {
    const char* name;
    void (*edit)(String&);
    const char* before;
    const char* after;
  } cases[] = {
      {"insert front", [](String& s) { s.Insert(0, "x"); }, "abc", "xabc"},
      {"insert end", [](String& s) { s.Insert(3, "x"); }, "abc", "abcx"},
      {"insert beyond", [](String& s) { s.Insert(4, "x"); }, "abc", "abc"},
      {"insert negative", [](String& s) { s.Insert(-1, "x"); }, "abc", "abc"},
      {"replace range clipped", [](String& s) { s.ReplaceRange(1, 99, "Z", 1); }, "abc", "aZ"},
      {"assign max length", [](String& s) { s.Assign("hello", 3); }, "", "hel"},
      {"append max length", [](String& s) { s.Append("hello", 2); }, "x", "xhe"},
      {"remove left", [](String& s) { s.RemoveLeft(2); }, "abcd", "cd"},
      {"remove left all", [](String& s) { s.RemoveLeft(9); }, "abcd", ""},
      {"remove right", [](String& s) { s.RemoveRight(1); }, "abcd", "abc"},
      {"remove all byte", [](String& s) { s.RemoveAll(','); }, "1,234,567", "1234567"},
      {"unquote", [](String& s) { s.Unquote(); }, "\"C:\\a b\"", "C:\\a b"},
      {"unquote one side", [](String& s) { s.Unquote(); }, "\"abc", "\"abc"},
      {"unquote lone quote", [](String& s) { s.Unquote(); }, "\"", "\""},
      {"unquote only once", [](String& s) { s.Unquote(); }, "\"\"x\"\"", "\"x\""},
      {"trim", [](String& s) { s.Trim(); }, " \t\r\nab c\n ", "ab c"},
      {"trim left", [](String& s) { s.TrimLeft(); }, "  a ", "a "},
      {"trim right", [](String& s) { s.TrimRight(); }, "  a ", "  a"},
      {"trim white only", [](String& s) { s.Trim(); }, " \t ", ""},
      {"lower", [](String& s) { s.MakeLower(); }, "AbC\xC4", "abc\xC4"},
      {"upper", [](String& s) { s.MakeUpper(); }, "aBc\xE4", "ABC\xE4"},
      {"normalise", [](String& s) { s.NormalizeLineBreaks(); }, "a\rb\nc\r\nd\n\re\n\nf", "a\r\nb\r\nc\r\nd\r\ne\r\n\r\nf"},
  };
  for (auto& c : cases) {
    String s = c.before;
    c.edit(s);
    EXPECT_STREQ(s.c_str(), c.after) << c.name;
    // The stored length is checked too, since the text comparison stops at the first NUL and would
    // miss a stale length.
    EXPECT_EQ(s.Length(), static_cast<int>(std::strlen(c.after))) << c.name;
  }
}

TEST(String, HoldsAnyByte) {
  String s;
  s.AppendBytes("a\0b", 3);
  EXPECT_EQ(s.Length(), 3);
  String t;
  t.AppendBytes("a\0c", 3);
  // The two differ only behind the NUL, so equality has to go by the length and not stop there.
  EXPECT_FALSE(s == t);
  EXPECT_EQ(s.Mid(2).c_str()[0], 'b');
}

TEST(String, Blankness) {
  EXPECT_TRUE(String().IsBlank());
  EXPECT_TRUE(String(" \r\n\t").IsBlank());
  EXPECT_FALSE(String(" x ").IsBlank());
}

TEST(String, Comparison) {
  EXPECT_FALSE(String("abc") == "abcd");
  EXPECT_FALSE(String("abc") == String("abcd"));
  EXPECT_LT(String("abc").Compare("abcd"), 0);
  EXPECT_GT(String("abcd").Compare("abc"), 0);
  EXPECT_EQ(String("abc").Compare("abc"), 0);
  EXPECT_EQ(String("ABC").CompareIgnoreCase("abc"), 0);
  EXPECT_NE(String("ABC").Compare("abc"), 0);
  EXPECT_TRUE(String("ABC").EqualsIgnoreCase("abc"));
  EXPECT_FALSE(String("\xC4").EqualsIgnoreCase("\xE4"));  // only ASCII letters fold
  EXPECT_GT(String("\xE4").Compare("a"), 0);                // bytes compare unsigned
  EXPECT_EQ(String().Compare(""), 0);
  EXPECT_EQ(String().Compare(nullptr), 0);
  EXPECT_TRUE(String("Setup.exe").BeginsWith("Setup"));
  EXPECT_FALSE(String("Setup.exe").BeginsWith("setup"));
  EXPECT_TRUE(String("Setup.exe").BeginsWithIgnoreCase("setup"));
  EXPECT_TRUE(String("Setup.exe").EndsWithIgnoreCase(".EXE"));
  EXPECT_FALSE(String("exe").EndsWith("a.exe"));
  EXPECT_TRUE(String("x").BeginsWith(""));
}

// Going forward, start is the first index tried; with kBackward it is the last index where a match
// may begin, so bc in abcabc is found at 1 from 3 and at 4 from 4. A start of 99 finds nothing
// forward but is clipped backward. kAfterMatch gives the index behind the match: 1 + 2 = 3 for bc,
// but 1 + 1 = 2 with kAnyOf, which matches a single byte.
TEST(String, Find) {
  using S = String;
  // kWholeWord wants no word byte on either side: in the long cat text, searched from 1, the hits
  // at 7 and 11 fail, the second because an underscore counts as a word byte, which leaves 17.
  // Under kSkipQuoted a quote that never closes hides the rest of the text.
  struct {
    const char* text;
    const char* pattern;
    int start;
    unsigned options;
    int expected;
  } cases[] = {
      {"abcabc", "bc", 0, 0, 1},
      {"abcabc", "bc", 2, 0, 4},
      {"abcabc", "bc", 5, 0, -1},
      {"abcabc", "", 0, 0, -1},
      {"", "a", 0, 0, -1},
      {"abc", "a", -1, 0, -1},
      {"abc", "a", 99, 0, -1},
      {"aBC", "bc", 0, 0, -1},
      {"aBC", "bc", 0, S::kIgnoreCase, 1},
      {"abcabc", "bc", 0, S::kAfterMatch, 3},
      {"abcabc", "bc", 99, S::kBackward, 4},
      {"abcabc", "bc", 3, S::kBackward, 1},
      {"abcabc", "bc", 4, S::kBackward, 4},
      {"abcabc", "bc", 0, S::kBackward, -1},
      {"abcabc", "bc", 99, S::kBackward | S::kAfterMatch, 6},
      {"cat concat cat_x cat", "cat", 1, S::kWholeWord, 17},
      {"cat", "cat", 0, S::kWholeWord, 0},
      {"9cat", "cat", 0, S::kWholeWord, -1},
      {"\xE9" "cat", "cat", 0, S::kWholeWord, 1},
      {"\xE9" "cat", "cat", 0, S::kWholeWord | S::kHighIsWord, -1},
      {"\"a b\" a", "a", 0, S::kSkipQuoted, 6},
      {"\"a b a", "a", 0, S::kSkipQuoted, -1},
      {"x\"a\"a", "a", 0, S::kSkipQuoted | S::kBackward, -1},
      {"x\"a\"a", "a", 9, S::kSkipQuoted | S::kBackward, 4},
      {"path;c:\\x", ";:\\", 0, S::kAnyOf, 4},
      {"ABC", "xc", 0, S::kAnyOf, -1},
      {"ABC", "xc", 0, S::kAnyOf | S::kIgnoreCase, 2},
      {"a/b\\c", "/\\", 99, S::kAnyOf | S::kBackward, 3},
      {"a/b\\c", "/\\", 0, S::kAnyOf | S::kAfterMatch, 2},
  };
  for (auto& c : cases)
    EXPECT_EQ(String(c.text).Find(c.pattern, c.start, c.options), c.expected)
        << '"' << c.text << "\" / \"" << c.pattern << "\" from " << c.start << " options " << c.options;
}

TEST(String, FindBytesAndSets) {
  String s = "a1 b2";
  EXPECT_EQ(s.Find('b'), 3);
  EXPECT_EQ(s.Find('b', 4), -1);
  EXPECT_EQ(s.Find('a', -1), -1);
  EXPECT_EQ(s.FindAnyOf("0123456789"), 1);
  EXPECT_EQ(s.FindAnyOf("0123456789", 2), 4);
  EXPECT_EQ(s.FindNotOf("a1 "), 3);
  EXPECT_EQ(s.FindNotOf("a1 b2"), -1);
  EXPECT_EQ(s.FindAnyOf(""), -1);
}

// Inserted text is not searched again, so replacing a by aa in aaa ends at six bytes instead of
// growing forever.
TEST(String, Replace) {
  using S = String;
  struct {
    const char* text;
    const char* from;
    const char* to;
    unsigned options;
    // Limit on the replacements made; kWhole sets none in these rows, and 0 changes nothing.
    int max_count;
    int skip;
    const char* expected;
    int count;
  } cases[] = {
      {"aaaa", "aa", "a", 0, S::kWhole, 0, "aa", 2},
      {"aaa", "a", "aa", 0, S::kWhole, 0, "aaaaaa", 3},
      {"x.y.z", ".", "", 0, S::kWhole, 0, "xyz", 2},
      {"x.y.z", ".", "::", 0, 1, 0, "x::y.z", 1},
      {"x.y.z", ".", "::", 0, S::kWhole, 1, "x.y::z", 1},
      {"1.2.3.4", ".", "-", 0, 2, 1, "1.2-3-4", 2},
      {"x.y", ".", "-", 0, 0, 0, "x.y", 0},
      {"x.y", "", "-", 0, S::kWhole, 0, "x.y", 0},
      {"x.y", ".", "-", 0, S::kWhole, 5, "x.y", 0},
      {"%InstallDir%\\%installdir%", "%INSTALLDIR%", "C:\\P", S::kIgnoreCase, S::kWhole, 0, "C:\\P\\C:\\P", 2},
      {"Ab ab", "ab", "X", 0, S::kWhole, 0, "Ab X", 1},
      {"cat concat", "cat", "dog", S::kWholeWord, S::kWhole, 0, "dog concat", 1},
      {"a \"a\" a", "a", "b", S::kSkipQuoted, S::kWhole, 0, "b \"a\" b", 2},
      {"", "a", "b", 0, S::kWhole, 0, "", 0},
  };
  for (auto& c : cases) {
    String s = c.text;
    EXPECT_EQ(s.Replace(c.from, c.to, c.options, c.max_count, c.skip), c.count) << c.text;
    EXPECT_STREQ(s.c_str(), c.expected) << c.text;
  }
}

// The line is returned and removed together with its break. CR LF and LF CR are one break, but of
// two equal bytes the second stays for the next call. A NUL ends a line as well, which is why the
// rows carry a length.
TEST(String, TakeFirstLine) {
  struct {
    const char* text;
    int length;
    const char* line;
    const char* rest;
  } cases[] = {
      {"a\r\nb", 4, "a", "b"},
      {"a\n\rb", 4, "a", "b"},
      {"a\rb", 3, "a", "b"},
      {"a\nb", 3, "a", "b"},
      {"a\n\nb", 4, "a", "\nb"},
      {"a\r\rb", 4, "a", "\rb"},
      {"ab", 2, "ab", ""},
      {"", 0, "", ""},
      {"\r\nb", 3, "", "b"},
      {"a\0b", 3, "a", "b"},
  };
  for (auto& c : cases) {
    String s;
    s.AppendBytes(c.text, c.length);
    String line = s.TakeFirstLine();
    EXPECT_STREQ(line.c_str(), c.line) << c.text;
    EXPECT_STREQ(s.c_str(), c.rest) << c.text;
  }
}

TEST(String, Formatting) {
  String s;
  s.Format("%s-%d", "a", 7);
  EXPECT_STREQ(s.c_str(), "a-7");
  s.AppendFormat("/%05.1f", 2.25);
  EXPECT_STREQ(s.c_str(), "a-7/002.3");  // a tie rounds away from zero
  s.Format("[%s]", s.c_str());  // an argument may be the String's own text
  EXPECT_STREQ(s.c_str(), "[a-7/002.3]");
  EXPECT_STREQ(FormatString("%x", 255).c_str(), "ff");
  s.Format("%s", "");
  EXPECT_EQ(s.Capacity(), 0);
}

TEST(String, FormattingStopsAtTheWorkingBuffer) {
  String big;
  big.SetLength(70000);
  for (int i = 0; i < big.Length(); ++i) big.Data()[i] = 'x';
  String s = FormatString("%s", big.c_str());
  EXPECT_EQ(s.Length(), 65535);
  // The limit holds for one call's output and not for the String: the x bytes fill it, the
  // exclamation mark is cut off, and the text grows to 131070.
  s.AppendFormat("%s!", big.c_str());
  EXPECT_EQ(s.Length(), 2 * 65535);
}

// With decimals at -1, trailing zeros and a bare point are dropped, so 3.000 gives 3, while the
// zeros of 10000000 stay.
TEST(String, NumberTexts) {
  struct {
    double value;
    int decimals;
    const char* text;
  } reals[] = {
      {2.50, -1, "2.5"}, {3.000, -1, "3"},   {0.0, -1, "0"},         {-1.25, -1, "-1.25"},
      {100.0, -1, "100"}, {2.5, 2, "2.50"}, {2.5, 0, "3"},          {1234.5678, 1, "1234.6"},
      {0.0000004, -1, "0"}, {1e7, -1, "10000000"},
  };
  for (auto& c : reals) EXPECT_STREQ(RealText(c.value, c.decimals).c_str(), c.text) << c.value;

  EXPECT_STREQ(IntText(0).c_str(), "0");
  EXPECT_STREQ(IntText(-2147483648LL).c_str(), "-2147483648");
  // This value has no positive counterpart in 64 bits, so simply negating it to get the digits
  // would overflow.
  EXPECT_STREQ(IntText(INT64_MIN).c_str(), "-9223372036854775808");
  EXPECT_STREQ(IntText(INT64_MAX).c_str(), "9223372036854775807");

  // Parsing takes an optional sign and then digits up to the first other byte; a leading space
  // already ends it and gives 0.
  struct {
    const char* text;
    int64_t value;
  } ints[] = {
      {"-12abc", -12}, {"+7", 7}, {"", 0}, {"abc", 0}, {"-", 0}, {" 5", 0}, {"0042", 42},
      {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
      {"18446744073709551617", 1},  // no overflow check: the value wraps
  };
  for (auto& c : ints) EXPECT_EQ(TextToInt64(c.text), c.value) << c.text;
  EXPECT_EQ(String("123,456").ToInt64(), 123);
  EXPECT_EQ(TextToInt64(nullptr), 0);
}

// Ranges are clipped, not rejected: a start past the end or a negative count gives an empty text,
// and At outside the text gives NUL.
TEST(String, SubstringsAndOperators) {
  String s = "Program Files";
  EXPECT_STREQ(s.Mid(8).c_str(), "Files");
  EXPECT_STREQ(s.Mid(8, 2).c_str(), "Fi");
  EXPECT_STREQ(s.Mid(99).c_str(), "");
  EXPECT_STREQ(s.Left(7).c_str(), "Program");
  EXPECT_STREQ(s.Left(99).c_str(), "Program Files");
  EXPECT_STREQ(s.Right(5).c_str(), "Files");
  EXPECT_STREQ(s.Right(-1).c_str(), "");
  EXPECT_EQ(s.At(99), '\0');
  EXPECT_EQ(s.At(-1), '\0');
  EXPECT_STREQ(("C:\\" + s + "\\" + String("x")).c_str(), "C:\\Program Files\\x");
  String moved = std::move(s);
  EXPECT_STREQ(s.c_str(), "");
  EXPECT_TRUE(String("a") < String("b"));
}
