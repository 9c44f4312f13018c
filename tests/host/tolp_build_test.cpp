// tolp build and tolp inspect end to end on the host: manifest and files in, installer and volumes out,
// read back by the runtime's own archive code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "build_installer.h"
#include "inspect_installer.h"
#include "pe_fixture.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a folder of its own: SetUp fills it with two source files and a stub, Build
// writes a manifest there and builds from it, Inspect reads the result back, and TearDown removes
// the folder, so tests can run in any order.
class TolpBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps parallel runs apart, the test's name keeps the tests of one run
    // apart.
    dir_ = fs::temp_directory_path() / ("tolp_build_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "files");
    std::string big;
    // The numbers scatter (0, 919, 838, ...) and start over after 1000 lines, so the text
    // compresses well. It is 29670 bytes long, which the volume test relies on to overflow one
    // volume of 12000.
    for (int i = 0; i < 3000; ++i) big += "line " + std::to_string(i * 7919 % 1000) + "\r\n";
    Write("files/big.txt", big);
    Write("files/small.txt", "small");
    const std::vector<uint8_t> stub = MakePeImage({".text", ".rdata", ".data", ".rsrc"});
    Write("stub.exe", std::string(stub.begin(), stub.end()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read straight after. Binary mode keeps the line ends as given.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The manifest is written into dir_, beside the files folder that its relative sources name.
  // Each call replaces m.toml, while earlier outputs stay for comparison.
  int Build(const std::string& manifest, const std::string& output) {
    Write("m.toml", manifest);
    BuildRequest request;
    request.manifest = (dir_ / "m.toml").string();
    request.output = (dir_ / output).string();
    request.stub = (dir_ / "stub.exe").string();
    return RunBuild(request);
  }
  // RunInspect's exit code, with its standard output in `printed`.
  int Inspect(const std::string& name, std::string& printed) {
    ::testing::internal::CaptureStdout();
    // The exit code is kept until the capture has ended, since googletest allows one capture of
    // standard output at a time.
    const int code = RunInspect((dir_ / name).string());
    printed = ::testing::internal::GetCapturedStdout();
    return code;
  }

  fs::path dir_;
};

// The text ends inside the last [[file]] table, so a test may append whole tables but not a bare
// key, which would become a setting of small.txt.
constexpr const char* kManifest = R"(
[product]
name = "Hello"
[flags]
compress_payload = true
[[file]]
source = "files/big.txt"
time = 2024-05-01T12:00:00
[[file]]
source = "files/small.txt"
kind = "font"
font_name = "Small Font"
time = 2024-05-01
)";

}  // namespace

TEST_F(TolpBuild, SameManifestGivesTheSameBytes) {
  // The archive name is fixed, since by default it comes from the output's name.
  const std::string manifest = std::string(kManifest) + "[archive]\nname = \"same\"\n";
  ASSERT_EQ(Build(manifest, "a.exe"), 0);
  ASSERT_EQ(Build(manifest, "b.exe"), 0);
  // Read gives an empty string for a file it cannot open, so without this check two missing
  // outputs would compare as equal.
  EXPECT_FALSE(Read("a.exe").empty());
  EXPECT_EQ(Read("a.exe"), Read("b.exe"));
}

TEST_F(TolpBuild, InspectShowsSettingsMessagesAndFiles) {
  ASSERT_EQ(Build(std::string(kManifest) + "[product.x]\n", "bad.exe"), 1);  // unknown table: refused
  ASSERT_EQ(Build(kManifest, "out/setup.exe"), 0);  // the output's folder is made when missing
  std::string printed;
  ASSERT_EQ(Inspect("out/setup.exe", printed), 0);
  // The search is case sensitive: the capital F of "Small Font" does not satisfy the last word,
  // "font".
  for (const char* words : {"version 1600", "name = \"Hello\"", "compress_payload = true", "[messages.\"English\"]",
                            "13 = \"This installation program is corrupt.", "\"big.txt\"", "\"small.txt\"",
                            "text1=\"Small Font\"", "font"})
    EXPECT_NE(printed.find(words), std::string::npos) << words << "\n" << printed;
}

TEST_F(TolpBuild, VolumesAndDataInFileAreReadBack) {
  const std::string manifest = std::string(kManifest) + "[archive]\nname = \"hello\"\nvolume_size = 12000\n"
                               "first_volume_serial = 7\ndata_in_file = true\n";
  // Cuts the [flags] table out by joining the text before it to the text from the first [[file]]
  // on. Without compress_payload the data keeps its full size and needs volumes.
  const std::string uncompressed = manifest.substr(0, manifest.find("[flags]")) +
                                   manifest.substr(manifest.find("[[file]]"));
  ASSERT_EQ(Build(uncompressed, "setup.exe"), 0);
  ASSERT_TRUE(fs::exists(dir_ / "hello2.ZEP"));
  std::string printed;
  ASSERT_EQ(Inspect("setup.exe", printed), 0) << printed;
  EXPECT_NE(printed.find("Volume hello2.ZEP: serial 7"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\"small.txt\""), std::string::npos);

  // The installer itself is untouched here; the loss of a volume alone must make inspect fail.
  fs::remove(dir_ / "hello2.ZEP");
  EXPECT_EQ(Inspect("setup.exe", printed), 1);
}

TEST_F(TolpBuild, DamagedInstallerIsRefusedWithTheRuntimeCode) {
  ASSERT_EQ(Build(kManifest, "setup.exe"), 0);
  std::string bytes = Read("setup.exe");
  // XOR with a value other than zero changes the byte whatever it was.
  bytes[bytes.size() / 2 + 100] ^= 0x5A;  // somewhere in the archive data
  Write("damaged.exe", bytes);
  std::string printed;
  EXPECT_EQ(Inspect("damaged.exe", printed), 1);
  // The bare stub is a PE image without an archive, which must be refused just as a damaged one
  // is.
  Write("plain.exe", Read("stub.exe"));
  EXPECT_EQ(Inspect("plain.exe", printed), 1);
}
