// tolp build decides where the file data go: after the section when they are large and the manifest does not
// say, in the section when it says false (with a warning above 16 MiB). Standard error, not a terminal here,
// gets no progress line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "build_installer.h"
#include "installer_file.h"
#include "pe_fixture.h"
#include "quiet_build.h"

namespace fs = std::filesystem;

namespace {

class TolpBuildLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs out of each other's folder.
    dir_ = fs::temp_directory_path() / ("tolp_build_layout_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    const std::vector<uint8_t> stub = MakePeImage({".text", ".rdata", ".data", ".rsrc"});
    std::ofstream(dir_ / "stub.exe", std::ios::binary).write(reinterpret_cast<const char*>(stub.data()), stub.size());
    std::ofstream(dir_ / "small.txt") << "small";
    // 17 MiB, just above the 16 MiB beyond which data_in_file = false draws the warning.
    std::string big(17 << 20, '\0');
    uint32_t state = 99;
    // The fixed seed gives the same bytes on each run, and the top byte of the generator varies
    // enough to leave compression little to gain, so the payload stays large in the compressed row
    // too. The unsigned arithmetic wraps by definition.
    for (char& c : big) c = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
    std::ofstream(dir_ / "big.bin", std::ios::binary) << big;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // RunBuild's exit code, with what it wrote to standard error in `printed`.
  int Build(const std::string& manifest, std::string& printed) {
    // Each call overwrites the manifest and names the same setup.exe, so a caller must finish with
    // one build's output before starting the next.
    std::ofstream(dir_ / "m.toml") << manifest;
    BuildRequest request;
    request.manifest = (dir_ / "m.toml").string();
    request.output = (dir_ / "setup.exe").string();
    request.stub = (dir_ / "stub.exe").string();
    request.level = 1;
    return QuietBuild(request, &printed);
  }

  fs::path dir_;
};

}  // namespace

TEST_F(TolpBuildLayout, LargeFileDataGoAfterTheSectionUnlessTheManifestSays) {
  struct {
    const char* what;
    const char* source;
    const char* archive;
    bool data_in_file;
    bool warned;
  } cases[] = {
      {"small, unset", "small.txt", "", false, false},
      {"large, unset", "big.bin", "", true, false},
      {"large, compressed but random, unset", "big.bin", "[flags]\ncompress_payload = true\n", true, false},
      {"large, false", "big.bin", "[archive]\ndata_in_file = false\n", false, true},
      {"small, true", "small.txt", "[archive]\ndata_in_file = true\n", true, false},
  };
  for (const auto& c : cases) {
    // The archive text brings its own table header and ends in a line break, so it can stand
    // between the two tables or be empty.
    const std::string manifest = std::string("[product]\nname = \"Layout\"\n") + c.archive +
                                 "[[file]]\nsource = \"" + c.source + "\"\n";
    std::string printed;
    // A failed build ends the test here; going on could open the setup.exe left by the row before.
    ASSERT_EQ(Build(manifest, printed), 0) << c.what << ": " << printed;
    EXPECT_EQ(printed.find("warning: archive.data_in_file = false puts") != std::string::npos, c.warned)
        << c.what << ": " << printed;
    EXPECT_EQ(printed.find('\r'), std::string::npos) << c.what << ": a progress line off the terminal";

    InstallerFile in;
    InstallerFault fault;
    ASSERT_TRUE(OpenInstallerFile((dir_ / "setup.exe").string(), in, fault)) << c.what << ": " << fault.text;
    ASSERT_TRUE(LoadInstallerPayload(in, fault)) << c.what << ": " << fault.text;
    EXPECT_EQ(in.script.data_in_file, c.data_in_file ? 1 : 0) << c.what;
    // Bytes of the section from the payload's start onwards: the whole payload when the data lie
    // in the section, and 0 when they follow it, because the section's data then end where the
    // payload begins.
    const int32_t in_section = in.header.section_data_size - static_cast<int32_t>(in.header.payload_offset);
    EXPECT_EQ(in_section, c.data_in_file ? 0 : in.header.payload_size) << c.what;
  }
}
