// The in-memory list of what an installation created: line forms, the duplicate set, short paths.
#include "uninstall/uninstall_files.h"

#include <gtest/gtest.h>

namespace {

TEST(UninstallFileList, LinesAndDuplicates) {
  ClearFileList();
  RecordFile("C:\\App\\a.exe", kRecordFile);
  RecordFile("C:\\App\\a.exe", kRecordFile);     // file lines may repeat
  RecordFile("C:\\App\\Sub", kRecordFolder);
  RecordFile("c:\\app\\sub", kRecordFolder);     // the same folder in another case: listed once
  RecordFile(".dem\\shell", kRecordClassKey);
  RecordFile(".DEM\\SHELL", kRecordClassKey);
  RecordFile("C:\\", kRecordFolder);             // three characters or fewer: never recorded
  RecordFile("abc", kRecordFile);
  RecordFile("", kRecordFile);
  RecordFile("C:\\x", kRecordFile);              // four characters are enough
  EXPECT_STREQ(RecordedFileList().c_str(),
               "C:\\App\\a.exe\r\nC:\\App\\a.exe\r\n~C:\\App\\Sub\r\n!.dem\\shell\r\nC:\\x\r\n");
}

TEST(UninstallFileList, ClearingEmptiesTheDuplicateSetToo) {
  ClearFileList();
  RecordFile("C:\\App\\Sub", kRecordFolder);
  ClearFileList();
  EXPECT_STREQ(RecordedFileList().c_str(), "");
  RecordFile("C:\\APP\\SUB", kRecordFolder);
  EXPECT_STREQ(RecordedFileList().c_str(), "~C:\\APP\\SUB\r\n");
  ClearFileList();
}

}  // namespace
