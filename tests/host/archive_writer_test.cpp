/*
 * Builds whole installers in memory from a fixture stub, script and file list, then parses them
 * and compares the result with the input. One table of layouts drives both the read-back test and
 * the test that recovers the stub from an installer, so a new row is checked both ways. The
 * remaining tests cover repeatable output, an empty file list, inputs that must be refused, room
 * in the section table, and the volume files on disk.
 */
#include "archive_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "installer_reader.h"
#include "archive_fixture.h"
#include "pe_fixture.h"
#include "pe_writer.h"
#include "startup/uninstaller_image.h"

namespace {

// max limits the size of a volume, and 0 asks for no split. volumes is the expected number of
// volumes beside the installer; 0 there means the number is not checked, not that none may appear.
struct LayoutCase {
  const char* what;
  bool compress, data_in_file;
  uint64_t max;
  size_t volumes;
};

const LayoutCase kLayouts[] = {
    {"plain", false, false, 0, 0},
    {"compressed", true, false, 0, 0},
    {"data in file", false, true, 0, 0},
    {"volumes", false, false, 0x6000, 3},
    {"compressed volumes", true, false, 0x4000, 0},
    {"data in file with volumes", false, true, 0x6000, 3},
    {"maximum larger than the archive", false, false, 0x100000, 0},
};

// The archive name is set even for layouts without volumes, so one helper serves every row; a
// blank name is refused once a maximum is given.
ArchiveLayout LayoutOf(const LayoutCase& c) {
  ArchiveLayout layout;
  layout.compress_payload = c.compress;
  layout.data_in_file = c.data_in_file;
  layout.max_section_size = c.max;
  layout.archive_name = "Data";
  return layout;
}

TEST(BuildInstaller, LayoutsReadBack) {
  for (const LayoutCase& c : kLayouts) {
    ArchiveLayout layout = LayoutOf(c);
    // A start other than 0 shows that the numbering follows the layout: the volumes begin with 7,
    // 8, 9 as little-endian 32-bit values.
    layout.first_volume_serial = 7;
    InstallerBytes built;
    std::string error;
    ASSERT_TRUE(BuildInstaller(Stub(), Script(), Files(), layout, built, error)) << c.what << ": " << error;
    if (c.volumes) EXPECT_EQ(built.volumes.size(), c.volumes) << c.what;
    for (size_t i = 0; i < built.volumes.size(); ++i) {
      EXPECT_EQ(LoadLE32(built.volumes[i].data()), 7 + i) << c.what;
      // With a maximum of 0 this also fails for any volume that should not have been made.
      EXPECT_LE(built.volumes[i].size(), c.max) << c.what;
    }

    InstallerReadBack r;
    ASSERT_TRUE(ReadBackInstaller(built, c.data_in_file, c.compress, r)) << c.what;
    EXPECT_EQ(r.script, Script()) << c.what;
    EXPECT_EQ(r.header.settings_key, Checksum32(r.script.data(), r.script.size())) << c.what;
    // The checksum covers the file from its start to the archive section, including the section
    // table as edited, so it can only be computed once those headers are final.
    EXPECT_EQ(r.header.stub_checksum, Checksum32(built.installer.data(), r.section.pointer_to_raw_data)) << c.what;
    EXPECT_TRUE(r.payload_checksum_ok) << c.what;
    EXPECT_EQ(r.header.file_count, 3) << c.what;
    EXPECT_EQ(r.section.size_of_raw_data % 0x1000, 0u) << c.what;
    EXPECT_EQ(r.section.virtual_size, r.section.size_of_raw_data) << c.what;
    // With data in file, volumes may split only what follows the section; the section itself has
    // to lie whole inside the installer.
    if (c.data_in_file && c.max) EXPECT_GE(built.installer.size(),
                                           size_t{r.section.pointer_to_raw_data} + r.section.size_of_raw_data);

    // Each read moves the cursor on, so the entries must be read in the order they were written.
    PayloadCursor cursor{r.entries.data(), r.entries.size(), 0, 0};
    const auto files = Files();
    for (const ArchiveFile& f : files) {
      FileEntry e;
      // 0 means success. A failed read leaves nothing sound to compare for this file or the next,
      // hence ASSERT.
      ASSERT_EQ(ReadFileEntry(cursor, r.header, e), 0) << c.what << " " << f.name;
      EXPECT_STREQ(e.name.c_str(), f.name.c_str());
      EXPECT_EQ(e.kind, f.kind);
      EXPECT_EQ(e.options, f.options);
      EXPECT_EQ(e.attributes, f.attributes);
      EXPECT_EQ(std::vector<uint8_t>(e.contents, e.contents + e.size), f.contents);
      EXPECT_EQ(e.file_time[0], f.file_time[0]);
      EXPECT_EQ(e.file_time[1], f.file_time[1]);
      EXPECT_STREQ(e.text1.c_str(), f.text1.c_str());
      // text2 is read back only if option bit 0 or 1 is set; without them it comes back empty
      // whatever the input held.
      EXPECT_STREQ(e.text2.c_str(), f.options & 3 ? f.text2.c_str() : "");
      EXPECT_STREQ(e.text3.c_str(), f.text3.c_str());
      EXPECT_STREQ(e.text4.c_str(), f.text4.c_str());
      EXPECT_STREQ(e.text5.c_str(), f.text5.c_str());
    }
    // Nothing may be left over: a surplus byte would mean that writer and reader disagree about an
    // entry's length.
    EXPECT_EQ(cursor.position, r.entries.size()) << c.what;
  }
}

TEST(BuildInstaller, SameInputSameBytes) {
  ArchiveLayout layout;
  layout.compress_payload = true;
  // Compression and volumes are both on, so the comparison covers the encoder as well as the
  // splitting.
  layout.max_section_size = 0x5000;
  layout.archive_name = "Data";
  InstallerBytes a, b;
  std::string error;
  ASSERT_TRUE(BuildInstaller(Stub(), Script(), Files(), layout, a, error));
  ASSERT_TRUE(BuildInstaller(Stub(), Script(), Files(), layout, b, error));
  EXPECT_EQ(a.installer, b.installer);
  EXPECT_EQ(a.volumes, b.volumes);
}

TEST(BuildInstaller, NoFiles) {
  InstallerBytes built;
  std::string error;
  ArchiveLayout layout;
  layout.compress_payload = true;
  ASSERT_TRUE(BuildInstaller(Stub(), Script(), {}, layout, built, error)) << error;
  InstallerReadBack r;
  ASSERT_TRUE(ReadBackInstaller(built, false, true, r));
  EXPECT_EQ(r.header.file_count, 0);
  // An empty payload stays at size 0 even with compression on.
  EXPECT_EQ(r.header.payload_size, 0);
}

TEST(BuildInstaller, Refusals) {
  const std::vector<uint8_t> stub = Stub();
  struct {
    const char* what;
    std::vector<uint8_t> stub;
    std::vector<ArchiveFile> files;
    // The values stand in member order: compress_payload, data_in_file, max_section_size,
    // archive_name, first_volume_serial.
    ArchiveLayout layout;
  } cases[] = {
      {"not a program", std::vector<uint8_t>(0x400, 0), {}, {}},
      {"two sections: the installer would have three", MakePeImage({".text", ".data"}), {}, {}},
      {"already an installer", MakePeImage({".text", ".data", ".tolp"}), {}, {}},
      {"empty file name", stub, {ArchiveFile{}}, {}},
      {"volumes without a name", stub, {}, {false, false, 0x4000, " ", 0}},
      {"maximum below the header", stub, {}, {false, false, 100, "Data", 0}},
      {"data in file, maximum below the padded section", stub, Files(), {false, true, 0x800, "Data", 0}},
  };
  for (auto& c : cases) {
    InstallerBytes built;
    std::string error;
    EXPECT_FALSE(BuildInstaller(c.stub, Script(), c.files, c.layout, built, error)) << c.what;
    // A refusal must also give its reason, not just return false.
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(AddArchiveSection, NeedsThreeFreeSlots) {
  // 0x400 bytes of headers hold the table at 0x178: 13 entries leave room for exactly three more.
  std::vector<std::string> names(13, ".x");
  std::vector<uint8_t> out;
  ArchiveSectionPlacement placement;
  std::string error;
  EXPECT_TRUE(AddArchiveSection(MakePeImage(names), 10, out, placement, error)) << error;
  // 13 + 3 entries end at 0x178 + 16 * 40 = 1016, within the 1024 header bytes; 14 + 3 would end
  // at 1056.
  names.push_back(".y");
  EXPECT_FALSE(AddArchiveSection(MakePeImage(names), 10, out, placement, error));
  auto image = MakePeImage({".text", ".data", ".rsrc"});
  // Three sections fill slots 0 to 2, so slot 5 is the last of the three needed. One nonzero byte
  // at its very end is enough to refuse the image.
  image[kFixtureTable + 5 * 40 + 39] = 1;  // the slot the table shift reads is not free
  EXPECT_FALSE(AddArchiveSection(image, 10, out, placement, error));
}

TEST(UninstallerImage, GivesTheStubBack) {
  for (const LayoutCase& c : kLayouts) {
    ArchiveLayout layout = LayoutOf(c);
    InstallerBytes built;
    std::string error;
    ASSERT_TRUE(BuildInstaller(Stub(), Script(), Files(), layout, built, error)) << error;
    InstallerReadBack r;
    ASSERT_TRUE(ReadBackInstaller(built, c.data_in_file, c.compress, r));
    const size_t stub_size = r.section.pointer_to_raw_data;
    const uint64_t tail = UninstallerTailStart(r.section, r.header, c.data_in_file);
    // The uninstaller image is the installer without its archive: the bytes before the section,
    // followed directly by those from the tail on.
    std::vector<uint8_t> image(built.installer.begin(), built.installer.begin() + stub_size);
    // A tail at or past the end of the file means that nothing follows the archive.
    if (tail < built.installer.size()) image.insert(image.end(), built.installer.begin() + tail, built.installer.end());
    // The section's header entry is still in the copied table; this edit has to undo every header
    // change, as the next line compares byte for byte.
    EditUninstallerImage(image.data(), stub_size, r.section);
    EXPECT_EQ(image, Stub()) << c.what;
  }
}

}  // namespace

namespace {

TEST(WriteInstaller, WritesVolumesAndRemovesStaleOnes) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / "varnobe_write_installer";
  // A failed ASSERT returns before the cleanup at the end, so files of an earlier run may still be
  // here.
  fs::remove_all(folder);
  fs::create_directories(folder);
  // This build makes volumes 2 and 3, so 4 and 5 continue its numbering while the gap at 6 cuts
  // off 7. Removal has to stop at that gap.
  for (const char* stale : {"Data4.ZEP", "Data5.ZEP", "Data7.ZEP"}) std::ofstream(folder / stale) << "old";
  ArchiveLayout layout;
  layout.max_section_size = 0x8000;
  layout.archive_name = "Data";
  std::string error;
  ASSERT_TRUE(WriteInstaller(Stub(), Script(), Files(), layout, (folder / "setup.exe").string(), error)) << error;
  EXPECT_TRUE(fs::exists(folder / "setup.exe"));
  EXPECT_TRUE(fs::exists(folder / "Data2.ZEP"));
  EXPECT_TRUE(fs::exists(folder / "Data3.ZEP"));
  EXPECT_FALSE(fs::exists(folder / "Data4.ZEP"));
  EXPECT_FALSE(fs::exists(folder / "Data5.ZEP"));
  EXPECT_TRUE(fs::exists(folder / "Data7.ZEP")) << "not part of the numbered run";
  fs::remove_all(folder);
}

}  // namespace
