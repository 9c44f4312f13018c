// Signing a written installer in place through osslsigncode (signing.h), without holding it in memory: the
// signed file verifies, and a failed signing leaves the file as it was and nothing beside it. Skipped where
// osslsigncode or openssl is not installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "build_installer.h"
#include "installer_verify.h"
#include "pe_fixture.h"
#include "quiet_build.h"
#include "signing.h"

namespace fs = std::filesystem;

namespace {

// The space makes the password depend on correct quoting wherever it passes through a command
// line.
constexpr const char* kPassword = "throw-away pass";

// The shell's "command -v" exits with 0 only when it finds the program, and it does so without
// running it.
bool Installed(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0; }

// SetUp makes a throw-away key and certificate and builds an unsigned setup.exe, which each test
// then signs or fails to sign.
class TolpSigning : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp at once, so dir_ stays empty and the test body does not run.
    if (!Installed("osslsigncode") || !Installed("openssl")) GTEST_SKIP() << "osslsigncode or openssl is missing";
    dir_ = fs::temp_directory_path() / ("tolp_signing_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    const std::string d = dir_.string();
    // The certificate is self-signed, so cert.pem can later serve as its own authority in the
    // verification. The key is left unencrypted to avoid a prompt; only signer.p12 carries the
    // password. The commands are chained, so a failure of any one gives a nonzero result.
    ASSERT_EQ(std::system(("cd '" + d + "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem "
                           "-days 2 -subj /CN=Throw-away -addext extendedKeyUsage=codeSigning >/dev/null 2>&1 && "
                           "openssl pkcs12 -export -inkey key.pem -in cert.pem -out signer.p12 -passout 'pass:" +
                           std::string(kPassword) + "' >/dev/null 2>&1").c_str()),
              0);
    std::vector<uint8_t> stub = MakePeImage({".text", ".rdata", ".data", ".rsrc"});
    // The 24 bytes are the PE signature (4) and the file header (20); the count is at offset 92 of
    // a 32-bit optional header. The certificate table is directory 4, so the count must be at
    // least 5.
    StoreLE32(&stub[kFixturePeOffset + 24 + 92], 16);  // NumberOfRvaAndSizes: osslsigncode needs the certificate table's
    std::ofstream(dir_ / "stub.exe", std::ios::binary).write(reinterpret_cast<const char*>(stub.data()), stub.size());
    std::ofstream(dir_ / "a.txt") << "alpha";
    std::ofstream(dir_ / "m.toml") << "[product]\nname = \"Signed\"\n[[file]]\nsource = \"a.txt\"\n";
    BuildRequest request;
    request.manifest = Path("m.toml");
    request.output = Path("setup.exe");
    request.stub = Path("stub.exe");
    std::string errors;
    ASSERT_EQ(QuietBuild(request, &errors), 0) << errors;
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a password left set would reach the next
    // test.
    unsetenv(kSignPasswordVariable);
    // TearDown also runs after a skipped SetUp, when there is no folder to remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
};

}  // namespace

TEST_F(TolpSigning, AnInstallerFileIsSignedInPlace) {
  // The bytes are taken before signing, because the signed file replaces this one under the same
  // path.
  const std::string unsigned_bytes = Read("setup.exe");
  setenv(kSignPasswordVariable, kPassword, 1);
  uint64_t size = 0;
  std::string error;
  ASSERT_TRUE(SignInstallerFile(Path("signer.p12"), Path("setup.exe"), size, error)) << error;
  const std::string signed_bytes = Read("setup.exe");
  // The size handed back must be that of the finished file, signature included.
  EXPECT_EQ(size, signed_bytes.size());
  EXPECT_GT(signed_bytes.size(), unsigned_bytes.size());
  EXPECT_EQ(std::system(("osslsigncode verify -CAfile '" + Path("cert.pem") + "' -in '" + Path("setup.exe") +
                         "' >/dev/null 2>&1").c_str()),
            0);
  ::testing::internal::CaptureStdout();
  // The signature adds data to the file, and the archive must still be found and verified with it
  // in place.
  EXPECT_EQ(RunVerify(Path("setup.exe")), 0);
  ::testing::internal::GetCapturedStdout();
  for (const auto& item : fs::directory_iterator(dir_))
    EXPECT_EQ(item.path().filename().string().find(".tmp"), std::string::npos) << item.path();
}

// The cases fail at different stages: with a wrong password osslsigncode runs and fails, with a
// missing key file there is nothing to sign with. Both use the same setup.exe, so the second also
// depends on the first having left it unchanged.
TEST_F(TolpSigning, AFailedSigningLeavesTheFileAsItWas) {
  const std::string unsigned_bytes = Read("setup.exe");
  struct {
    const char* password;
    const char* p12;
    const char* words;
  } cases[] = {
      {"wrong pass", "signer.p12", "osslsigncode could not sign the installer"},
      {kPassword, "missing.p12", "cannot read"},
  };
  for (const auto& c : cases) {
    setenv(kSignPasswordVariable, c.password, 1);
    uint64_t size = 0;
    std::string error;
    EXPECT_FALSE(SignInstallerFile(Path(c.p12), Path("setup.exe"), size, error)) << c.words;
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
    // The message may quote the tool's failure but must not contain the password.
    EXPECT_EQ(error.find(c.password), std::string::npos) << error;
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binaries, as EXPECT_EQ
    // would.
    EXPECT_TRUE(Read("setup.exe") == unsigned_bytes) << c.words;
    for (const auto& item : fs::directory_iterator(dir_))
      EXPECT_EQ(item.path().filename().string().find(".tmp"), std::string::npos) << item.path();
  }
}
