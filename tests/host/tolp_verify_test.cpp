// tolp build's safety around its outputs and its stub, and tolp inspect, verify and extract on built and
// damaged installers: each read with the runtime's own code.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "archive_writer.h"
#include "build_installer.h"
#include "inspect_installer.h"
#include "installer_extract.h"
#include "installer_verify.h"
#include "pe_fixture.h"
#include "quiet_build.h"
#include "script_writer.h"
#include "startup/checksum32.h"
#include "startup/little_endian.h"

namespace fs = std::filesystem;

namespace {

// Runs build, inspect, verify and extract in-process, each test inside its own temporary folder
// that is removed afterwards. A test writes a manifest through Build, which runs the build against
// stub.exe, then checks exit codes, printed words and the files left on disk. Names given to the
// helpers are relative to that folder, so tests share nothing but the fixture's starting files:
// two sources and a four-section stub. Damage tests take the bytes of a good installer, change
// them and write them back before running a command.
class TolpOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes that run side by side out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("tolp_outputs_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "files");
    std::string big;
    // Multiplying by 7919 scatters the numbers over 0 to 999 before they repeat, so neighbouring
    // lines differ: 0, 919, 838. The 4000 lines come to 39,560 bytes, enough for the tests with
    // volume_size 20000 to need hello2.ZEP and hello3.ZEP.
    for (int i = 0; i < 4000; ++i) big += "line " + std::to_string(i * 7919 % 1000) + "\r\n";
    Write("files/big.txt", big);
    Write("files/small.txt", "small");
    WriteStub(MakePeImage({".text", ".rdata", ".data", ".rsrc"}));
  }
  void TearDown() override {
    // Deleting an entry needs write permission on the folder that holds it, so the owner's rights
    // are added back before the removal.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  // Binary mode keeps the bytes as given. The temporary stream closes at the end of the statement,
  // so the file is complete before a command reads it. The parent folder must already exist.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  void WriteStub(const std::vector<uint8_t>& stub) { Write("stub.exe", std::string(stub.begin(), stub.end())); }
  // A file that is missing or cannot be opened reads as an empty string, so comparing with known
  // contents also proves that the file is there.
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  // RunBuild's exit code, with what it printed on standard error in `errors`.
  int Build(const std::string& manifest, const std::string& output, std::string* errors = nullptr,
            const std::string& stub = "stub.exe") {
    // Each call replaces m.toml, so a test may build several manifests in turn. It is written
    // before the build starts, which is why a test can name m.toml itself as the output.
    Write("m.toml", manifest);
    BuildRequest request;
    request.manifest = Path("m.toml");
    request.output = Path(output);
    request.stub = Path(stub);
    return QuietBuild(request, errors);
  }
  // A command's exit code, with its standard output in `printed`.
  template <class Run>
  int Printed(Run run, std::string& printed) {
    ::testing::internal::CaptureStdout();
    // Nothing may return between starting and ending the capture, since googletest allows one
    // stdout capture at a time. Expectations belong after the call, or their failure text could
    // end up in the captured output. The string is replaced, not appended to.
    const int code = run();
    printed = ::testing::internal::GetCapturedStdout();
    return code;
  }
  int Verify(const std::string& name, std::string& printed) {
    return Printed([&] { return RunVerify(Path(name)); }, printed);
  }

  fs::path dir_;
};

// Tests cut this text at its first [[file]] to add archive keys, because a TOML key belongs to the
// nearest table header above it. The first file has no name and is stored as big.txt, from its
// source. The second has a date without a time of day.
constexpr const char* kManifest = R"([product]
name = "Hello"
[archive]
name = "hello"
[[file]]
source = "files/big.txt"
time = 2024-05-01T12:00:00
[[file]]
source = "files/small.txt"
name = "docs\\small.txt"
attributes = ["read_only"]
time = 2024-05-02
)";

// The file offset of the archive section of an installer built from the fixture's stub.
uint32_t SectionOffset(const std::string& installer) {
  // Skips the stub's four section headers of 40 bytes each to reach the fifth, the archive's, and
  // reads its raw data pointer at offset 20. With a stub of another section count this would read
  // the wrong header.
  return LoadLE32(reinterpret_cast<const uint8_t*>(installer.data()) + kFixtureTable + 4 * 40 + 20);
}

}  // namespace

TEST_F(TolpOutputs, InputsAreNeverOverwritten) {
  const std::string manifest = std::string(kManifest);
  std::string errors;
  EXPECT_EQ(Build(manifest, "m.toml", &errors), 1);
  EXPECT_EQ(Read("m.toml"), manifest);
  EXPECT_NE(errors.find("one of the build's inputs"), std::string::npos) << errors;
  // The sources and the stub are guarded like the manifest. The last call below spells big.txt
  // with extra dots, so comparing the paths as plain text would not catch it.
  EXPECT_EQ(Build(manifest, "files/small.txt"), 1);
  EXPECT_EQ(Read("files/small.txt"), "small");
  EXPECT_EQ(Build(manifest, "stub.exe"), 1);
  EXPECT_EQ(Build(manifest, "./files/../files/big.txt"), 1);
}

TEST_F(TolpOutputs, AFailedWriteLeavesNoHalfWrittenFile) {
  std::string errors;
  const std::string manifest = std::string(kManifest) + "volume_size = 20000\n";
  // Moves the volume_size line from the end, where it would belong to the last [[file]], to just
  // before the first one, where it falls under [archive]. The second substr stops at the appended
  // copy, so the key appears once.
  const std::string with_volumes = manifest.substr(0, manifest.find("[[file]]")) + "volume_size = 20000\n" +
                                   manifest.substr(manifest.find("[[file]]"), manifest.rfind("volume_size") - manifest.find("[[file]]"));
  Write("setup.exe", "the earlier installer");
  fs::create_directories(dir_ / "hello3.ZEP");  // the second volume cannot take its name
  EXPECT_EQ(Build(with_volumes, "setup.exe", &errors), 1);
  EXPECT_NE(errors.find("hello3.ZEP: Is a directory"), std::string::npos) << errors;
  EXPECT_EQ(Read("setup.exe"), "the earlier installer");
  // Searches for .tmp anywhere in a name, so a leftover with a further suffix is noticed too.
  for (const auto& item : fs::directory_iterator(dir_))
    EXPECT_EQ(item.path().filename().string().find(".tmp"), std::string::npos) << item.path();

  // With the obstacle gone the same request succeeds, so the failed attempt left nothing behind
  // that blocks a later build.
  fs::remove(dir_ / "hello3.ZEP");
  EXPECT_EQ(Build(with_volumes, "setup.exe"), 0);
  EXPECT_TRUE(fs::exists(dir_ / "hello3.ZEP"));
  EXPECT_NE(Read("setup.exe"), "the earlier installer");
}

TEST_F(TolpOutputs, StubsThatAreNotAWholeGuiProgramAreRefusedByTheirName) {
  const std::vector<uint8_t> good = MakePeImage({".text", ".rdata", ".data", ".rsrc"});
  // Each variant starts from a fresh copy of the good stub with one 16-bit field changed, so only
  // that field can cause the refusal. Counted from the PE signature, 4 is the machine, 22 the
  // characteristics (0x2000 marks a DLL) and 24 + 68 the subsystem, where 3 means console.
  auto with = [&](uint32_t offset, uint16_t value) {
    std::vector<uint8_t> stub = good;
    StoreLE16(&stub[offset], value);
    return stub;
  };
  std::vector<uint8_t> truncated = good;
  // Dropping the last 0x100 bytes leaves the headers intact but makes the last section's data run
  // past the end of the file.
  truncated.resize(good.size() - 0x100);
  struct {
    std::vector<uint8_t> stub;
    const char* words;
  } cases[] = {
      {with(kFixturePeOffset + 4, 0x8664), "it is not a program for the i386"},
      {with(kFixturePeOffset + 22, 0x2102), "it is a DLL"},
      {with(kFixturePeOffset + 24 + 68, 3), "it is not a Windows GUI program"},
      {truncated, "it is truncated"},
      {std::vector<uint8_t>(100, 'x'), "it is not a Windows program (no MZ header)"},
  };
  for (const auto& c : cases) {
    WriteStub(c.stub);
    std::string errors;
    EXPECT_EQ(Build(kManifest, "setup.exe", &errors), 1) << c.words;
    EXPECT_NE(errors.find(Path("stub.exe") + ": error: the runtime program is refused: " + c.words), std::string::npos) << errors;
  }
  std::string errors;
  // Here the stub path names a folder, so reading fails before there is any content to judge.
  EXPECT_EQ(Build(kManifest, "setup.exe", &errors, "files"), 1);
  EXPECT_NE(errors.find("cannot read the runtime program: Is a directory"), std::string::npos) << errors;
  // Checked once at the end, this covers all the refused builds above, since they share one output
  // name.
  EXPECT_FALSE(fs::exists(dir_ / "setup.exe"));
}

TEST_F(TolpOutputs, VolumeSizeTooSmallNamesItsMinimum) {
  const std::string manifest = std::string(kManifest);
  const std::string small = manifest.substr(0, manifest.find("[[file]]")) + "volume_size = 100\n" +
                            manifest.substr(manifest.find("[[file]]"));
  std::string errors;
  EXPECT_EQ(Build(small, "setup.exe", &errors), 1);
  // The message is matched only up to the minimum itself, which depends on the size of the encoded
  // settings.
  EXPECT_NE(errors.find("archive.volume_size 100 is smaller than the archive header and settings; it must be at least "),
            std::string::npos)
      << errors;
}

// What inspect prints, with the files listed again, builds the same installer: volume_size included.
TEST_F(TolpOutputs, InspectedManifestRebuildsTheSameInstaller) {
  // The file tables are kept apart because the rebuild appends them to what inspect prints.
  const std::string files = std::string(kManifest).substr(std::string(kManifest).find("[[file]]"));
  const std::string manifest = std::string(kManifest).substr(0, std::string(kManifest).find("[[file]]")) +
                               "volume_size = 20000\nfirst_volume_serial = 9\n" + files;
  ASSERT_EQ(Build(manifest, "setup.exe"), 0);
  const std::string original = Read("setup.exe") + Read("hello2.ZEP") + Read("hello3.ZEP");
  std::string printed;
  ASSERT_EQ(Printed([&] { return RunInspect(Path("setup.exe")); }, printed), 0);
  EXPECT_NE(printed.find("volume_size = 20000"), std::string::npos) << printed;
  EXPECT_NE(printed.find("attributes=[read_only]"), std::string::npos) << printed;
  // The volumes take their names from the archive name, not from the output, so the rebuild needs
  // its own folder to leave the first set alone.
  fs::create_directories(dir_ / "again");
  ASSERT_EQ(Build(printed + files, "again/setup.exe"), 0);
  EXPECT_EQ(Read("again/setup.exe") + Read("again/hello2.ZEP") + Read("again/hello3.ZEP"), original);

  // The last argument switches the output to JSON, where the backslash in docs\small.txt is
  // printed doubled. Serial 10 follows from first_volume_serial 9 by counting up.
  ASSERT_EQ(Printed([&] { return RunInspect(Path("setup.exe"), kDefaultCodePage, true); }, printed), 0);
  for (const char* words : {"\"volume_size\" : 20000", "\"name\" : \"docs\\\\small.txt\"", "\"read_only\"", "\"serial\" : 10"})
    EXPECT_NE(printed.find(words), std::string::npos) << words << "\n" << printed;
}

TEST_F(TolpOutputs, VerifyFindsWhatTheRuntimeWouldStopAt) {
  const std::string files = std::string(kManifest).substr(std::string(kManifest).find("[[file]]"));
  const std::string head = std::string(kManifest).substr(0, std::string(kManifest).find("[[file]]"));
  // Both named "hello": the build without volumes removes those of an earlier one, so it comes first.
  ASSERT_EQ(Build("[flags]\nverify_stub_checksum = true\n" + std::string(kManifest), "checked.exe"), 0);
  ASSERT_EQ(Build(head + "volume_size = 20000\nfirst_volume_serial = 9\n" + files, "volumes.exe"), 0);
  std::string printed;
  EXPECT_EQ(Verify("volumes.exe", printed), 0) << printed;
  EXPECT_NE(printed.find("no archive fault: 2 file(s)"), std::string::npos) << printed;

  const std::string checked = Read("checked.exe");
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(checked.data());
  const uint32_t section = SectionOffset(checked);
  // F is 2, one 4-byte item per manifest file, and S is read from offset 8 of the archive header.
  // A settings block of 200 bytes would put the payload at section + 36 + 8 + 200 = section + 244.
  const uint32_t payload = section + 36 + 4 * 2 + LoadLE32(bytes + section + 8);  // O = 36 + 4F + S
  // Works on a copy of the good installer, so damage never adds up from one case to the next.
  auto damaged = [&](size_t at, char with) {
    std::string changed = checked;
    changed[at] = with;
    return changed;
  };
  // A file's contents changed and the payload checksum made to match again: only the entry's own checksum
  // tells. The first entry's contents follow its name and three numbers.
  std::string entry = damaged(payload + sizeof "big.txt" + 12, 'X');
  // This has to come after the byte is changed, as it sums the altered payload, whose length is at
  // offset 28, into the header field at offset 32. Without it verify would report error 55 instead
  // of the entry's error 100.
  StoreLE32(reinterpret_cast<uint8_t*>(&entry[section + 32]),
            Checksum32(reinterpret_cast<const uint8_t*>(entry.data()) + payload, LoadLE32(bytes + section + 28)));
  // Offset 0x500 lies in the stub's first section, ahead of the archive, so only the stub checksum
  // covers it. The payload + 3 case changes the dot of big.txt and leaves the payload checksum
  // stale. Empty words mark a change that must still verify.
  struct {
    std::string bytes;
    const char* words;
  } cases[] = {
      {damaged(0x500, 'x'), "archive error 40: the stub checksum differs"},
      {damaged(section, 0), "archive error 20"},
      {damaged(payload + 3, 'Y'), "archive error 55: the payload checksum differs"},
      {damaged(checked.size() - 0x10, 1), ""},  // the section's padding: nobody reads it
      {entry, "archive error 100: a file entry's checksum differs (entry 0, \"big.txt\")"},
      {checked.substr(0, checked.size() - 0x300), "the file ends inside its archive section"},
  };
  for (const auto& c : cases) {
    Write("damaged.exe", c.bytes);
    const int code = Verify("damaged.exe", printed);
    if (!*c.words) {
      EXPECT_EQ(code, 0) << printed;
      continue;
    }
    EXPECT_EQ(code, 1) << c.words;
    EXPECT_NE(printed.find(c.words), std::string::npos) << c.words << "\n" << printed;
  }
  // A changed settings block: it no longer decodes (47) or its checksum differs (25).
  Write("damaged.exe", damaged(section + 36 + 8 + 10, static_cast<char>(checked[section + 36 + 8 + 10] ^ 0x55)));
  // Xor with a nonzero value is certain to change the byte, whatever the settings hold there.
  EXPECT_EQ(Verify("damaged.exe", printed), 1);
  EXPECT_TRUE(printed.find("archive error 47") != std::string::npos || printed.find("archive error 25") != std::string::npos)
      << printed;
  // The runtime's own message comes with a numbered fault.
  Write("damaged.exe", damaged(0x500, 'x'));
  Verify("damaged.exe", printed);
  EXPECT_NE(printed.find("This installation program is corrupt.") , std::string::npos) << printed;
  EXPECT_NE(printed.find("Error code: 40"), std::string::npos) << printed;

  // Volumes: missing, or of another build.
  const std::string volume = Read("hello2.ZEP");
  fs::remove(dir_ / "hello3.ZEP");
  EXPECT_EQ(Verify("volumes.exe", printed), 1);
  EXPECT_NE(printed.find("hello3.ZEP cannot be read (No such file or directory)"), std::string::npos) << printed;
  std::string other = volume;
  // One flipped bit in the first byte is enough to disown the volume. hello3.ZEP is still missing
  // at this point, yet the mismatch of volume 2 must be reported.
  other[0] ^= 1;
  Write("hello2.ZEP", other);
  EXPECT_EQ(Verify("volumes.exe", printed), 1);
  EXPECT_NE(printed.find("is not volume 2 of this installer"), std::string::npos) << printed;
}

TEST_F(TolpOutputs, ExtractPlacesFilesByFolderVariable) {
  // Each entry takes a different route to its folder: the default InstallDir, a kind, an explicit
  // variable, or the uninstall folder, which lies in InstallDir under uninstall_subdir. Distinct
  // names or folders keep the five written files from landing on each other.
  ASSERT_EQ(Build(R"([product]
name = "Hello"
uninstall_subdir = "Uninstall"
[flags]
register_uninstall = true
[[file]]
source = "files/small.txt"
name = "docs\\small.txt"
attributes = ["read_only"]
time = 2024-05-02T10:20:30
[[file]]
source = "files/big.txt"
kind = "system"
[[file]]
source = "files/small.txt"
destination = "%DocumentDir%\\Hello\\"
[[file]]
source = "files/small.txt"
name = "beside.txt"
in_uninstall_dir = true
[[file]]
source = "files/small.txt"
name = "never.txt"
overwrite = "never"
[[file]]
source = "files/small.txt"
kind = "shared"
)",
                  "setup.exe"),
            0);
  std::string printed;
  ASSERT_EQ(Printed([&] { return RunExtract(Path("setup.exe"), Path("out")); }, printed), 0) << printed;
  EXPECT_EQ(Read("out/InstallDir/docs/small.txt"), "small");
  EXPECT_EQ(Read("out/SystemDir/big.txt"), Read("files/big.txt"));
  EXPECT_EQ(Read("out/DocumentDir/Hello/small.txt"), "small");
  EXPECT_EQ(Read("out/InstallDir/Uninstall/beside.txt"), "small");
  EXPECT_EQ(Read("out/SharedDir/small.txt"), "small");
  EXPECT_FALSE(fs::exists(dir_ / "out/InstallDir/never.txt"));
  EXPECT_NE(printed.find("InstallDir/never.txt: not written (overwrite \"never\")"), std::string::npos) << printed;
  EXPECT_NE(printed.find("InstallDir/docs/small.txt: 5 bytes [read_only]"), std::string::npos) << printed;
  struct stat st {};
  ASSERT_EQ(::stat(Path("out/InstallDir/docs/small.txt").c_str(), &st), 0);
  // Mask 0222 covers the write bits of owner, group and others, so read_only must clear all three.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  struct tm when {};
  // Years count from 1900 and months from zero, so 124 and 4 mean May 2024. timegm reads the
  // fields as UTC, which keeps the result independent of the machine's time zone.
  when.tm_year = 124, when.tm_mon = 4, when.tm_mday = 2, when.tm_hour = 10, when.tm_min = 20, when.tm_sec = 30;
  EXPECT_EQ(st.st_mtime, timegm(&when));
}

// An archive made by another tool (or damaged) with a destination that climbs out: refused, nothing written
// outside the folder.
TEST_F(TolpOutputs, ExtractNeverWritesOutsideItsFolder) {
  // The settings and files are handed straight to the archive writer, without a manifest. One
  // language and one text entry are filled in, along with the two names.
  InstallScript script;
  script.display_name = "X";
  script.archive_name = "x";
  script.texts.language_names.Append(String("English"));
  script.texts.entries.Resize(1);
  script.texts.entries[0].Append(String("X"));
  std::vector<ArchiveFile> files(2);
  files[0].name = "ok.txt";
  files[0].contents = {'o', 'k'};
  files[1].name = "evil.txt";
  files[1].contents = {'e'};
  // Counted from deep/out/InstallDir, three steps up end in the test folder itself, so an escaped
  // file would land in its evil subfolder, where the scan below would find it.
  files[1].text4 = "..\\..\\..\\evil\\";
  InstallerBytes built;
  std::string error;
  const std::string stub = Read("stub.exe");
  ASSERT_TRUE(BuildInstaller(std::vector<uint8_t>(stub.begin(), stub.end()), EncodeInstallScript(script), files,
                             ArchiveLayout{}, built, error))
      << error;
  ASSERT_TRUE(WriteInstallerFiles(built, "x", Path("evil.exe"), error)) << error;
  std::string printed;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Printed([&] { return RunExtract(Path("evil.exe"), Path("deep/out")); }, printed), 1);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("evil.txt: not extracted"), std::string::npos) << errors;
  // Refusing one file makes the exit code 1 but does not undo or prevent the extraction of the
  // good one.
  EXPECT_EQ(Read("deep/out/InstallDir/ok.txt"), "ok");
  for (const auto& item : fs::recursive_directory_iterator(dir_))
    EXPECT_NE(item.path().filename(), "evil.txt") << item.path();
  std::string verified;
  EXPECT_EQ(Verify("evil.exe", verified), 0) << verified;  // not an archive fault: the runtime would go on
  EXPECT_NE(verified.find("warning: \"evil.txt\""), std::string::npos) << verified;
}
