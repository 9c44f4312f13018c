// The uninstaller image of a real installer, written out so that an end-to-end test can start it: the e2e
// test names the installer and the output in VARNOBE_TEST_INSTALLER and VARNOBE_TEST_UNINSTALLER (and sets
// VARNOBE_TEST_DATA_IN_FILE=1 for an installer built with DataInFile); without them the test is skipped.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/file.h"
#include "core/file_result.h"
#include "startup/archive_header.h"
#include "startup/archive_section.h"
#include "startup/little_endian.h"
#include "startup/memory_stream.h"
#include "startup/uninstaller_image.h"

namespace {

// An unset variable and an empty one both give an empty string.
String Environment(const char* name) {
  char value[MAX_PATH] = {};
  return GetEnvironmentVariableA(name, value, sizeof(value)) ? String(value) : String();
}

// Appends a range of the file to the stream, keeping what is there, so several calls build one
// image. The size is raised before the read to make room for it, so after a failed read the stream
// has the new length without valid bytes. A size of 0 succeeds without touching the file.
bool ReadAt(File& file, int64_t offset, int64_t size, MemoryStream& out) {
  const size_t at = out.Size();
  if (!out.Reserve(at + size_t(size))) return false;
  out.SetSize(at + size_t(size));
  return size == 0 || (file.Seek(offset) && file.Read(out.MutableData() + at, int(size)));
}

TEST(UninstallerImage, WrittenFromAnInstaller) {
  const String installer = Environment("VARNOBE_TEST_INSTALLER");
  const String uninstaller = Environment("VARNOBE_TEST_UNINSTALLER");
  if (installer.IsEmpty() || uninstaller.IsEmpty()) GTEST_SKIP() << "started by the end-to-end test only";
  const bool data_in_file = Environment("VARNOBE_TEST_DATA_IN_FILE") == "1";

  File file;
  ASSERT_EQ(file.Open(installer, kOpenExisting | kNoWrite | kShareRead), kFileOpened) << file.LastError().c_str();
  const int64_t size = file.Size();
  MemoryStream whole;
  ASSERT_TRUE(ReadAt(file, 0, size, whole));

  ArchiveSectionInfo section;
  int code = 0;
  ASSERT_EQ(FindArchiveSection(whole.Data(), whole.Size(), section, code), SectionSearch::kFound);
  ArchiveHeader header;
  const HeaderCheck check =
      ReadArchiveHeader(whole.Data() + section.pointer_to_raw_data, ArchiveSectionExtent(section), header);
  ASSERT_EQ(check.error, 0);

  MemoryStream image;
  // The uninstaller is the installer without its archive: all bytes before the archive section's
  // data, then those from the tail start to the end of the file. Nothing follows when the tail
  // starts at the end.
  const uint64_t tail = UninstallerTailStart(section, header, data_in_file);
  ASSERT_TRUE(ReadAt(file, 0, section.pointer_to_raw_data, image));
  if (int64_t(tail) < size) {
    ASSERT_TRUE(ReadAt(file, int64_t(tail), size - int64_t(tail), image));
  }
  // The section is still listed in the copied headers, so they are edited in place.
  EditUninstallerImage(image.MutableData(), section.pointer_to_raw_data, section);
  // Offset 6 from the PE signature is the section count and 0x50 the image size. With five
  // sections before, four must remain, and the image must now end where the removed section began.
  EXPECT_EQ(LoadLE16(image.Data() + section.pe_offset + 6), section.section_count - 1);
  EXPECT_EQ(LoadLE32(image.Data() + section.pe_offset + 0x50), section.virtual_address)
      << "the archive section was the last of the image";

  // Written last, so a failed ASSERT above leaves no new output file.
  File out;
  ASSERT_EQ(out.Open(uninstaller, kCreateAlways | kNoRead), kFileOpened) << out.LastError().c_str();
  ASSERT_TRUE(out.Write(image.Data(), int(image.Size())));
}

}  // namespace
