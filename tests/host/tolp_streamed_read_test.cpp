// tolp verify, inspect and extract on installers whose payload is more than one piece (1 MiB) and holds an
// entry larger than a piece, read in two passes through a bounded buffer: what they find and write, with
// the payload in the section, after it, compressed and in volumes, the faults of such a payload, and a
// block of another tool whose copies reach farther back than the decoder keeps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "build_installer.h"
#include "inspect_installer.h"
#include "installer_extract.h"
#include "installer_verify.h"
#include "pe_fixture.h"
#include "quiet_build.h"
#include "startup/block_codec.h"
#include "startup/checksum32.h"
#include "startup/little_endian.h"

namespace fs = std::filesystem;

namespace {

// More than two pieces and not a whole number of 4-byte groups; a piece boundary falls inside the checksum's
// groups.
constexpr size_t kLargeSize = (5u << 19) + 3;

class TolpStreamedRead : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tolp_streamed_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "files");
    large_.resize(kLargeSize);
    uint32_t state = 7;
    for (char& c : large_) c = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
    Write("files/large.bin", large_);
    Write("files/small.txt", "small");
    const std::vector<uint8_t> stub = MakePeImage({".text", ".rdata", ".data", ".rsrc"});
    Write("stub.exe", std::string(stub.begin(), stub.end()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& bytes) { std::ofstream(dir_ / name, std::ios::binary) << bytes; }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }

  // Builds setup.exe with the small file first and the large one last, and the archive settings given.
  void Build(const std::string& archive, const std::string& flags) {
    Write("m.toml", "[product]\nname = \"Streamed\"\n[archive]\nname = \"big\"\n" + archive + "[flags]\n" + flags +
                        "[[file]]\nsource = \"files/small.txt\"\n[[file]]\nsource = \"files/large.bin\"\n");
    BuildRequest request;
    request.manifest = Path("m.toml");
    request.output = Path("setup.exe");
    request.stub = Path("stub.exe");
    request.level = 1;
    std::string errors;
    ASSERT_EQ(QuietBuild(request, &errors), 0) << errors;
  }

  // A command's exit code, with what it printed on standard output and standard error.
  template <class Run>
  int Printed(Run run, std::string& out, std::string& errors) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = run();
    out = ::testing::internal::GetCapturedStdout();
    errors = ::testing::internal::GetCapturedStderr();
    return code;
  }
  int Verify(std::string& out) {
    std::string errors;
    return Printed([&] { return RunVerify(Path("setup.exe")); }, out, errors);
  }
  int Inspect(std::string& out, std::string& errors) {
    return Printed([&] { return RunInspect(Path("setup.exe")); }, out, errors);
  }
  int Extract(std::string& out, std::string& errors) {
    return Printed([&] { return RunExtract(Path("setup.exe"), Path("out")); }, out, errors);
  }

  fs::path dir_;
  std::string large_;
};

uint8_t* Bytes(std::string& s) { return reinterpret_cast<uint8_t*>(&s[0]); }

// The file offset of the archive section of an installer built from the fixture's stub (its fifth).
uint32_t SectionOffset(std::string& installer) { return LoadLE32(Bytes(installer) + kFixtureTable + 4 * 40 + 20); }

// The payload checksum made to match a payload that lies whole in the installer file, P bytes at the
// section's start + 36 + 4F + S.
void FixPayloadChecksum(std::string& installer) {
  uint8_t* section = Bytes(installer) + SectionOffset(installer);
  const uint8_t* payload = section + 36 + 4 * LoadLE32(section + 24) + LoadLE32(section + 8);
  StoreLE32(section + 32, Checksum32(payload, LoadLE32(section + 28)));
}

// A block written token by token (startup/block_codec.h), each VarInt in its smallest width.
struct BlockWriter {
  std::string bytes;
  size_t bits = 0;

  void Bit(bool b) {
    if (bits % 8 == 0) bytes.push_back(0);
    bytes.back() = static_cast<char>(bytes.back() | (b << (bits % 8)));
    ++bits;
  }
  void Field(uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) Bit((value >> i) & 1);
  }
  void VarInt(unsigned base, unsigned step, uint64_t value) {
    unsigned width = base;
    while (width < 64 && (value >> width) != 0) width += step, Bit(true);
    Bit(false);
    Field(value, width);
  }
  void Literal(const std::string& text) {
    Bit(false);
    VarInt(2, 2, text.size() - 1);
    for (char c : text) Field(static_cast<uint8_t>(c), 8);
  }
  void Run(uint8_t byte, uint64_t count) {
    Bit(true), Bit(true), Field(byte, 8);
    VarInt(1, 1, count - 3);
  }
  void Copy(uint64_t length, uint64_t distance) {
    Bit(true), Bit(false);
    VarInt(2, 1, length - 4);
    VarInt(12, 2, distance - 4);
  }
  std::string Block(uint32_t length) const {
    std::string head(8, '\0');
    StoreLE32(reinterpret_cast<uint8_t*>(&head[0]), kBlockMagic);
    StoreLE32(reinterpret_cast<uint8_t*>(&head[4]), length);
    return head + bytes;
  }
};

}  // namespace

TEST_F(TolpStreamedRead, LargeEntriesAreVerifiedListedAndExtractedByteForByte) {
  struct {
    const char* what;
    const char* archive;
    const char* flags;
    int volumes;
  } cases[] = {
      {"stored in the section", "data_in_file = false\n", "", 0},
      {"stored after the section", "data_in_file = true\n", "", 0},
      {"compressed after the section", "data_in_file = true\n", "compress_payload = true\n", 0},
      {"stored in volumes", "data_in_file = true\nvolume_size = 700000\n", "", 3},
      {"compressed in volumes", "volume_size = 700000\n", "compress_payload = true\n", 3},
  };
  for (const auto& c : cases) {
    Build(c.archive, c.flags);
    std::string out, errors;
    EXPECT_EQ(Verify(out), 0) << c.what << "\n" << out;
    EXPECT_NE(out.find("no archive fault: 2 file(s)"), std::string::npos) << c.what << "\n" << out;
    EXPECT_NE(out.find(std::to_string(c.volumes) + " volume(s)"), std::string::npos) << c.what << "\n" << out;
    EXPECT_EQ(out.find("warning"), std::string::npos) << c.what << "\n" << out;

    ASSERT_EQ(Inspect(out, errors), 0) << c.what << "\n" << errors;
    EXPECT_NE(out.find("#   " + std::to_string(kLargeSize) + "    0x"), std::string::npos) << c.what << "\n" << out;
    EXPECT_EQ(out.find(" decoded\n#   size") != std::string::npos, c.flags[0] != 0) << c.what << "\n" << out;

    fs::remove_all(dir_ / "out");
    ASSERT_EQ(Extract(out, errors), 0) << c.what << "\n" << errors;
    EXPECT_TRUE(Read("out/InstallDir/large.bin") == large_) << c.what;
    EXPECT_EQ(Read("out/InstallDir/small.txt"), "small") << c.what;
    EXPECT_NE(out.find("InstallDir/large.bin: " + std::to_string(kLargeSize) + " bytes"), std::string::npos) << out;
  }
}

TEST_F(TolpStreamedRead, FaultsOfAStreamedPayloadAreFoundInTheRuntimesOrder) {
  // A changed byte of the large entry, late in its contents, the payload checksum made to match: only the
  // entry's own checksum tells, at that entry; the entry before it is still extracted, this one is not.
  Build("data_in_file = true\n", "");
  std::string installer = Read("setup.exe");
  const size_t contents = installer.find(large_.substr(0, 64));
  ASSERT_NE(contents, std::string::npos);
  installer[contents + kLargeSize - 2] ^= 0x20;
  FixPayloadChecksum(installer);
  Write("setup.exe", installer);
  std::string out, errors;
  EXPECT_EQ(Verify(out), 1);
  EXPECT_NE(out.find("archive error 100: a file entry's checksum differs (entry 1, \"large.bin\")"), std::string::npos) << out;
  EXPECT_EQ(Inspect(out, errors), 1);
  EXPECT_NE(errors.find("archive error 100: a file entry's checksum differs (file entry 1)"), std::string::npos) << errors;
  EXPECT_EQ(Extract(out, errors), 1);
  EXPECT_NE(errors.find("archive error 100"), std::string::npos) << errors;
  EXPECT_EQ(Read("out/InstallDir/small.txt"), "small");
  for (const auto& item : fs::directory_iterator(dir_ / "out/InstallDir"))
    EXPECT_EQ(item.path().filename(), "small.txt") << item.path();

  // Bytes that no entry uses after the large last entry: a warning only.
  Build("data_in_file = true\n", "");
  installer = Read("setup.exe") + "0123456789";
  uint8_t* section = Bytes(installer) + SectionOffset(installer);
  StoreLE32(section + 28, LoadLE32(section + 28) + 10);
  FixPayloadChecksum(installer);
  Write("setup.exe", installer);
  EXPECT_EQ(Verify(out), 0) << out;
  EXPECT_NE(out.find("warning: 10 bytes follow the last file entry"), std::string::npos) << out;

  // Volumes: a changed byte (55 before anything else), the last one cut short (the installer asks for one
  // more), one that holds less than its serial.
  Build("data_in_file = true\nvolume_size = 700000\n", "compress_payload = true\n");
  const std::string second = Read("big2.ZEP");
  const std::string last = Read("big4.ZEP");
  std::string changed = second;
  changed[second.size() / 2] ^= 1;
  struct {
    const char* file;
    std::string bytes;
    const char* words;
  } cases[] = {
      {"big2.ZEP", changed, "archive error 55: the payload checksum differs"},
      {"big4.ZEP", last.substr(0, last.size() - 1), "big5.ZEP cannot be read (No such file or directory)"},
      {"big3.ZEP", "ab", "big3.ZEP is not volume 3 of this installer (serial missing, expected 1)"},
  };
  for (const auto& c : cases) {
    const std::string kept = Read(c.file);
    Write(c.file, c.bytes);
    EXPECT_EQ(Verify(out), 1) << c.words;
    EXPECT_NE(out.find(c.words), std::string::npos) << c.words << "\n" << out;
    fs::remove_all(dir_ / "out");
    EXPECT_EQ(Extract(out, errors), 1) << c.words;
    EXPECT_NE(errors.find(c.words), std::string::npos) << c.words << "\n" << errors;
    EXPECT_FALSE(fs::exists(dir_ / "out/InstallDir/small.txt")) << c.words << ": written before the payload was checked";
    Write(c.file, kept);
  }
  EXPECT_EQ(Verify(out), 0) << out;
}

// A block of another tool whose copy reaches farther back than the decoder's window is decoded whole, as the
// runtime does: the payload of a one-entry installer written again with such a copy.
TEST_F(TolpStreamedRead, ABlockReachingBeyondTheWindowIsDecodedWhole) {
  constexpr size_t kZeros = (16u << 20) + 100;
  Write("files/large.bin", std::string(kZeros, '\0') + "far.bin");
  Write("m.toml", "[product]\nname = \"Far\"\n[archive]\ndata_in_file = true\n[flags]\ncompress_payload = true\n"
                  "[[file]]\nsource = \"files/large.bin\"\nname = \"far.bin\"\n");
  BuildRequest request;
  request.manifest = Path("m.toml");
  request.output = Path("setup.exe");
  request.stub = Path("stub.exe");
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(RunBuild(request), 0);
  ::testing::internal::GetCapturedStdout();

  // The entry record: name, kind, options, attributes (20 bytes), the contents, then the tail; the
  // contents' last 7 bytes are copied from the record's first ones, 16 MiB and more back.
  std::string installer = Read("setup.exe");
  uint8_t* section = Bytes(installer) + SectionOffset(installer);
  const size_t payload = SectionOffset(installer) + 36 + 4 * LoadLE32(section + 24) + LoadLE32(section + 8);
  MemoryStream decoded;
  ASSERT_TRUE(DecodeBlock(Bytes(installer) + payload, LoadLE32(section + 28), &decoded));
  const std::string record(reinterpret_cast<const char*>(decoded.Data()), decoded.Size());
  ASSERT_EQ(record.substr(20 + kZeros, 7), "far.bin");
  BlockWriter far;
  far.Literal(record.substr(0, 20));
  far.Run(0, kZeros);
  far.Copy(7, kZeros + 20);
  far.Literal(record.substr(20 + kZeros + 7));
  const std::string block = far.Block(static_cast<uint32_t>(record.size()));
  // Bytes after the payload are no part of it; these keep the section's raw data whole.
  installer = installer.substr(0, payload) + block + std::string(4096, '\0');
  section = Bytes(installer) + SectionOffset(installer);
  StoreLE32(section + 28, static_cast<uint32_t>(block.size()));
  FixPayloadChecksum(installer);
  Write("setup.exe", installer);

  std::string out, errors;
  EXPECT_EQ(Verify(out), 0) << out;
  EXPECT_NE(out.find("no archive fault: 1 file(s), payload " + std::to_string(block.size()) + " bytes compressed"),
            std::string::npos)
      << out;
  ASSERT_EQ(Extract(out, errors), 0) << errors;
  EXPECT_TRUE(Read("out/InstallDir/far.bin") == Read("files/large.bin"));
}
