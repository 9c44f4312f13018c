// Uninstall.DAT's content byte for byte: the file list, the [Strings] entries in their order, the
// [Associations] part only when there are associations, and no length limit.
#include "uninstall/uninstall_data_text.h"

#include <gtest/gtest.h>

namespace {

const char* NoText(int) { return ""; }

// A text per message that shows its number, one with two lines and one empty.
const char* Texts(int n) {
  switch (n) {
    case 10: return "Errors:\r\n%s";
    case 30: return "";
    default: {
      static String text;
      text = FormatString("m%d", n);
      return text.c_str();
    }
  }
}

TEST(UninstallDataText, NothingRecordedStillWritesEveryMessage) {
  String expected = "\r\n\r\n[Strings]\r\n";
  for (int n : kSavedMessages) expected += FormatString("~%d\r\n\r\n", n);
  EXPECT_STREQ(UninstallDataText("", NoText, "").c_str(), expected.c_str());
}

TEST(UninstallDataText, Layout) {
  const String list = "C:\\App\\a.txt\r\n~C:\\App\r\n";
  const String associations = ".dem~!~DemFile~!~open\r\n.xyz~!~XyzFile~!~print\r\n";
  const char* strings =
      "\r\n\r\n[Strings]\r\n"
      "~10\r\nErrors:\r\n%s\r\n~15\r\nm15\r\n~20\r\nm20\r\n~30\r\n\r\n~34\r\nm34\r\n~35\r\nm35\r\n~39\r\nm39\r\n"
      "~49\r\nm49\r\n~53\r\nm53\r\n~55\r\nm55\r\n~56\r\nm56\r\n~57\r\nm57\r\n~58\r\nm58\r\n~59\r\nm59\r\n"
      "~67\r\nm67\r\n~68\r\nm68\r\n~69\r\nm69\r\n~70\r\nm70\r\n~71\r\nm71\r\n~74\r\nm74\r\n";
  EXPECT_STREQ(UninstallDataText(list, Texts, "").c_str(), (list + strings).c_str());
  EXPECT_STREQ(UninstallDataText(list, Texts, associations).c_str(),
               (list + strings + "\r\n\r\n[Associations]\r\n" + associations).c_str());
}

TEST(UninstallDataText, LongerThanTheFormattingBuffer) {
  String list;
  for (int i = 0; i < 1500; ++i) list += FormatString("C:\\Program Files\\Product\\docs %04d\\file.txt\r\n", i);
  String associations;
  for (int i = 0; i < 1700; ++i) associations += FormatString(".ext%04d~!~Product.Document.%04d~!~open\r\n", i, i);
  ASSERT_GT(list.Length(), 65536);
  ASSERT_GT(associations.Length(), 65536);
  const String expected = list + UninstallDataText("", NoText, "") + "\r\n\r\n[Associations]\r\n" + associations;
  EXPECT_TRUE(UninstallDataText(list, NoText, associations) == expected);
}

}  // namespace
