// The installer written as a stream: the same bytes as before for every stored layout, the same bytes
// whether the contents come from memory or from files on disk, every size limit refused before a byte is
// read or written, and DataInFile chosen by the stored payload's size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "archive_fixture.h"
#include "archive_writer.h"
#include "build_installer.h"
#include "installer_reader.h"
#include "manifest.h"
#include "pe_fixture.h"

namespace fs = std::filesystem;

namespace {

// 64-bit FNV-1a. Passing an earlier result as the start value continues that hash, as if the two
// byte runs were one.
uint64_t Fnv(const std::vector<uint8_t>& bytes, uint64_t hash = 0xcbf29ce484222325ull) {
  for (uint8_t c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

// Installer and volumes are hashed as one run, so the hash alone does not show where one ends and
// the next begins; the test compares the installer's size and the number of volumes as well.
uint64_t HashOf(const InstallerBytes& built) {
  uint64_t hash = Fnv(built.installer);
  for (const auto& v : built.volumes) hash = Fnv(v, hash);
  return hash;
}

// A sink that counts what it is given and can fail from a given Append on.
class CountingSink : public InstallerSink {
 public:
  // fail_at counts from 1: with 1 the very first Append fails, with 3 two succeed before the
  // failure. The default is never reached in practice.
  explicit CountingSink(size_t fail_at = SIZE_MAX) : fail_at_(fail_at) {}
  // A refused call still raises appends_ but adds nothing to bytes_; the comma expression adds the
  // count and yields true.
  bool Append(size_t, const uint8_t*, size_t count) override { return ++appends_ < fail_at_ && (bytes_ += count, true); }
  bool Overwrite(uint64_t, const uint8_t*, size_t) override { return true; }
  std::string Failure() const override { return "cannot write x.exe: No space left on device"; }
  size_t appends_ = 0;
  uint64_t bytes_ = 0;

 private:
  size_t fail_at_;
};

// Each test works in its own folder, named after the process and the test, so that tests running
// at the same time do not meet. The folder and all it holds are removed afterwards.
class ArchiveStream : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("archive_stream_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return (dir_ / name).string();
  }
  // A file of `size` bytes that occupies no disk space.
  std::string Sparse(const std::string& name, uint64_t size) {
    const std::string path = (dir_ / name).string();
    // resize_file needs an existing file, so an empty one is created first.
    std::ofstream(path).close();
    fs::resize_file(path, size);
    return path;
  }
  // A file that cannot be opened reads as an empty vector, which then differs from the expected
  // bytes.
  std::vector<uint8_t> Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
};

// The size is what the caller claims and is not taken from the disk; the tests use this to list a
// size that the file does not have.
ArchiveFile SourceFile(const std::string& name, const std::string& path, uint64_t size) {
  ArchiveFile f;
  f.name = name;
  f.source = path;
  f.source_size = size;
  return f;
}

}  // namespace

// The hashes are those of the installers the writer made when it built them whole in memory.
TEST(StreamInstaller, StoredLayoutsKeepTheirBytes) {
  // The last row has to match the first in hash and size: a maximum of 0x100000 is above the whole
  // archive, so nothing is split off. Both 0x6000 rows give three volumes, with different bytes.
  struct {
    const char* what;
    bool data_in_file;
    uint64_t max;
    uint64_t hash;
    size_t installer, volumes;
  } cases[] = {
      {"plain", false, 0, 0x67d5e25f6fd61127ull, 80384, 0},
      {"data in file", true, 0, 0xac5be73e3c41b600ull, 77911, 0},
      {"volumes", false, 0x6000, 0xcc4ba0946959d887ull, 27136, 3},
      {"data in file with volumes", true, 0x6000, 0xd657b6600a009d06ull, 27136, 3},
      {"maximum larger than the archive", false, 0x100000, 0x67d5e25f6fd61127ull, 80384, 0},
  };
  for (const auto& c : cases) {
    ArchiveLayout layout;
    layout.data_in_file = c.data_in_file;
    layout.max_section_size = c.max;
    layout.archive_name = "Data";
    layout.first_volume_serial = 7;
    InstallerBytes built;
    std::string error;
    ASSERT_TRUE(BuildInstaller(Stub(), Script(), Files(), layout, built, error)) << c.what << ": " << error;
    EXPECT_EQ(built.installer.size(), c.installer) << c.what;
    EXPECT_EQ(built.volumes.size(), c.volumes) << c.what;
    EXPECT_EQ(HashOf(built), c.hash) << c.what;
  }
}

// Contents read from files in pieces, an installer and volumes written to disk, the header and PE fields
// written over afterwards: the same bytes as the installer built in memory.
TEST_F(ArchiveStream, FilesOnDiskGiveTheBytesBuiltInMemory) {
  std::vector<ArchiveFile> from_disk = Files();
  for (ArchiveFile& f : from_disk) {
    f.source = Write(f.name, f.contents);
    f.source_size = f.contents.size();
    // With the contents cleared, the writer can get the bytes only from the source path. Write and
    // the size need them first.
    f.contents.clear();
  }
  for (bool compress : {false, true}) {
    for (uint64_t max : {uint64_t{0}, uint64_t{0x6000}}) {
      ArchiveLayout layout;
      layout.compress_payload = compress;
      layout.max_section_size = max;
      layout.archive_name = "Data";
      InstallerBytes built;
      std::string error;
      ASSERT_TRUE(BuildInstaller(Stub(), Script(), Files(), layout, built, error)) << error;
      ASSERT_TRUE(WriteInstaller(Stub(), Script(), from_disk, layout, (dir_ / "setup.exe").string(), error)) << error;
      EXPECT_EQ(Read("setup.exe"), built.installer) << compress << " " << max;
      // Volume files are numbered from 2, so volumes[0] is Data2.ZEP.
      for (size_t i = 0; i < built.volumes.size(); ++i)
        EXPECT_EQ(Read("Data" + std::to_string(i + 2) + ".ZEP"), built.volumes[i]) << compress << " " << max;
      // The four rounds share one folder, so this also checks for leftovers: the uncompressed
      // round with a maximum writes Data2.ZEP, and the next round, which has no volumes, expects
      // it to be gone.
      EXPECT_FALSE(fs::exists(dir_ / ("Data" + std::to_string(built.volumes.size() + 2) + ".ZEP")));
    }
  }
}

// Sizes alone decide these; the sparse files are never read and nothing is written.
TEST_F(ArchiveStream, SizeLimitsAreTestedBeforeReading) {
  // One byte over the limit for a single file, while the other file is exactly at it. Two of the
  // latter add up to 2147483648, one more than a signed 32-bit size holds, even before names and
  // other fields are counted.
  const std::string big = Sparse("big.bin", 0x40000001);
  const std::string one_gib = Sparse("gib.bin", 0x40000000);
  struct {
    const char* what;
    std::vector<ArchiveFile> files;
    bool compress;
    const char* words;
  } cases[] = {
      {"file over 1 GiB", {SourceFile("big.bin", big, 0x40000001)}, false, "big.bin is 1073741825 bytes, more than the 1073741824"},
      {"stored payload over the limit",
       {SourceFile("a.bin", one_gib, 0x40000000), SourceFile("b.bin", one_gib, 0x40000000)}, false,
       "bytes, more than the 2147483647 bytes (the signed 32-bit limit)"},
      {"decoded payload over the limit",
       {SourceFile("a.bin", one_gib, 0x40000000), SourceFile("b.bin", one_gib, 0x40000000)}, true,
       "bytes before compression, more than the 2147483647 bytes"},
  };
  for (auto& c : cases) {
    ArchiveLayout layout;
    layout.compress_payload = c.compress;
    CountingSink sink;
    InstallerFacts facts;
    std::string error;
    EXPECT_FALSE(StreamInstaller(Stub(), [](bool) { return Script(); }, c.files, layout, BuildSettings(), sink, facts, error))
        << c.what;
    EXPECT_NE(error.find(c.words), std::string::npos) << c.what << ": " << error;
    if (c.files.size() == 2) EXPECT_NE(error.find("with " + one_gib + " the file data reach"), std::string::npos) << error;
    // Counting the calls and not the bytes also catches an Append of zero bytes.
    EXPECT_EQ(sink.appends_, 0u) << c.what;
  }
}

TEST_F(ArchiveStream, ManifestRefusesAFileOver1GiBUnread) {
  Sparse("big.bin", 0x40000001);
  // The line number expected below is that of the source key, the fourth line of this text, so
  // adding a line above it changes the test.
  std::ofstream(dir_ / "m.toml") << "[product]\nname = \"Big\"\n[[file]]\nsource = \"big.bin\"\n";
  try {
    LoadManifest((dir_ / "m.toml").string(), "setup.exe");
    FAIL() << "a file over 1 GiB was taken";
  } catch (const ManifestError& e) {
    EXPECT_EQ(e.line, 4u);
    EXPECT_NE(std::string(e.what()).find("big.bin is 1073741825 bytes, more than the 1073741824 bytes"), std::string::npos)
        << e.what();
  }
}

// A source whose size differs from the size list already written would give a corrupt archive.
TEST_F(ArchiveStream, SourceThatChangedIsRefused) {
  const std::string path = Write("a.bin", std::vector<uint8_t>(1000, 'a'));
  // The file has 1000 bytes, so 999 stands for a source that grew and 1001 for one that shrank.
  // Bytes may have reached the sink by then, so the count is not tested.
  for (uint64_t listed : {999u, 1001u}) {
    CountingSink sink;
    InstallerFacts facts;
    std::string error;
    EXPECT_FALSE(StreamInstaller(Stub(), [](bool) { return Script(); }, {SourceFile("a.bin", path, listed)},
                                 ArchiveLayout(), BuildSettings(), sink, facts, error));
    EXPECT_NE(error.find(path + " changed while the installer was built"), std::string::npos) << error;
  }
}

// Fails once on the first write and once after two were accepted. The sink's own text has to come
// back unchanged as the error.
TEST(StreamInstaller, WriteFailureIsReported) {
  for (size_t fail_at : {1u, 3u}) {
    CountingSink sink(fail_at);
    InstallerFacts facts;
    std::string error;
    EXPECT_FALSE(StreamInstaller(Stub(), [](bool) { return Script(); }, Files(), ArchiveLayout(), BuildSettings(),
                                 sink, facts, error));
    EXPECT_EQ(error, "cannot write x.exe: No space left on device");
  }
}

// Unless the layout says where, a stored payload above 16 MiB goes after the section; the script is asked
// for with the value chosen, and the installer reads back with it.
TEST(StreamInstaller, ChoosesDataInFileByTheStoredSize) {
  ArchiveFile exact;
  exact.name = "a";
  // This adds up to 46 bytes, so contents of the limit less 46 make a payload exactly at the
  // limit, which stays in the section; one byte more moves it out.
  const uint64_t record = 2 + 12 + 4 + 24 + 4;  // name, three numbers, checksum, time, four empty texts
  struct {
    const char* what;
    bool compress;
    uint64_t contents;
    bool random;
    bool data_in_file;
  } cases[] = {
      {"stored, exactly 16 MiB", false, kLargeSectionPayload - record, false, false},
      {"stored, one byte more", false, kLargeSectionPayload - record + 1, false, true},
      {"compressed to little", true, kLargeSectionPayload + 100, false, false},
      {"compressed, still large", true, kLargeSectionPayload + 100, true, true},
  };
  for (const auto& c : cases) {
    ArchiveFile f = exact;
    f.contents.assign(c.contents, 'x');
    // A fixed start value gives the same bytes on each run. They hardly compress, so the payload
    // stays above the limit, while a run of 'x' shrinks far below it.
    uint32_t state = 12345;
    if (c.random)
      for (uint8_t& b : f.contents) b = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 24);
    ArchiveLayout layout;
    layout.compress_payload = c.compress;
    layout.choose_data_in_file = true;
    InstallerBytes built;
    // Collects the installer in memory and refuses any file index but 0, so a layout that began a
    // volume would fail the test.
    struct : InstallerSink {
      InstallerBytes* out;
      bool Append(size_t file, const uint8_t* b, size_t n) override {
        if (file) return false;
        out->installer.insert(out->installer.end(), b, b + n);
        return true;
      }
      bool Overwrite(uint64_t at, const uint8_t* b, size_t n) override {
        // Replaces bytes already appended; the range has to lie inside what was written so far,
        // since nothing grows here.
        std::copy(b, b + n, out->installer.begin() + static_cast<ptrdiff_t>(at));
        return true;
      }
      std::string Failure() const override { return "volume"; }
    } sink;
    sink.out = &built;
    std::vector<bool> asked;
    const ScriptBytes script = [&](bool data_in_file) {
      asked.push_back(data_in_file);
      return Script();
    };
    InstallerFacts facts;
    std::string error;
    BuildSettings fastest;
    fastest.encoder = OptionsForLevel(kMinLevel);
    ASSERT_TRUE(StreamInstaller(Stub(), script, {f}, layout, fastest, sink, facts, error)) << c.what << error;
    EXPECT_EQ(facts.data_in_file, c.data_in_file) << c.what;
    // One element means the script was asked for exactly once, after the choice was made. A second
    // request with another value would fail here.
    EXPECT_EQ(asked, std::vector<bool>{c.data_in_file}) << c.what;
    InstallerReadBack r;
    ASSERT_TRUE(ReadBackInstaller(built, c.data_in_file, c.compress, r)) << c.what;
    EXPECT_TRUE(r.payload_checksum_ok) << c.what;
    // The entries read back are the decoded payload, so the size is the same for compressed and
    // stored rows.
    EXPECT_EQ(r.entries.size(), c.contents + record) << c.what;
    // With the data outside, the section ends where the payload offset points; otherwise it also
    // covers the payload as stored.
    EXPECT_EQ(r.header.section_data_size, c.data_in_file ? r.header.payload_offset : r.header.payload_offset + r.header.payload_size)
        << c.what;
  }
}
