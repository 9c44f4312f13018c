// tools/tolp/build_installer.cpp
#include "build_installer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "archive_writer.h"
#include "build_output.h"
#include "file_bytes.h"
#include "manifest.h"
#include "manifest_table.h"
#include "pe_writer.h"
#include "progress_line.h"
#include "script_writer.h"
#include "signing.h"
#include "stub_check.h"

namespace fs = std::filesystem;

namespace {

std::string FindStub(const BuildRequest& request, const Manifest& m) {
  if (!request.stub.empty()) return request.stub;
  if (!m.stub_path.empty()) return m.stub_path;
  const fs::path dir = fs::path(request.tool_path).parent_path();
  for (const fs::path& candidate : {dir / "varnobe.exe", dir / ".." / "win32" / "varnobe.exe"})
    if (fs::is_regular_file(candidate)) return candidate.lexically_normal().string();
  // Empty means that none was found; RunBuild turns this into an error.
  return "";
}

// Returns the exit code, so that a caller can print and leave in one statement.
int Fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "%s: error: %s\n", where.c_str(), what.c_str());
  return 1;
}

void PrintProblems(const std::string& manifest, const std::vector<ManifestProblem>& problems, const char* kind) {
  for (const ManifestProblem& p : problems) {
    if (p.line) std::fprintf(stderr, "%s:%u:%u: %s: %s\n", manifest.c_str(), p.line, p.column, kind, p.text.c_str());
    else std::fprintf(stderr, "%s: %s: %s\n", manifest.c_str(), kind, p.text.c_str());
  }
}

// The same file, whether named by another path or through a link; a file not there yet is compared by its
// normalised absolute path.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (fs::equivalent(a, b, error)) return true;
  return fs::weakly_canonical(fs::absolute(a), error) == fs::weakly_canonical(fs::absolute(b), error);
}

// Writing the installer over one of its own inputs would destroy it.
std::string InputOverwritten(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
  // Compares every output with every input and describes the first match; an empty result means no
  // clash.
  for (const std::string& output : outputs)
    for (const std::string& input : inputs)
      if (SameFile(output, input)) return output + ": it is one of the build's inputs (" + input + ")";
  return "";
}

// Besides reading the program and checking it, this adds an archive section to it as a trial. The
// trial's result and placement are dropped; only its success counts, so that a program that cannot
// take the section is refused before any file data is encoded.
bool ReadStub(const std::string& path, std::vector<uint8_t>& stub, std::string& error) {
  std::string reason;
  if (!ReadFileBytes(path, stub, reason)) return error = "cannot read the runtime program: " + reason, false;
  error = StubProblem(stub);
  if (!error.empty()) return error = "the runtime program is refused: " + error, false;
  std::vector<uint8_t> trial;
  ArchiveSectionPlacement placement;
  return AddArchiveSection(stub, 1, trial, placement, error);
}

// Settings a signed installer cannot have: with them it would refuse to start, or take its signature for file data.
std::string SigningConflict(const Manifest& m) {
  if (FlagSet(m.script.product_flags, kFlagVerifyStubChecksum))
    return "flags.verify_stub_checksum cannot be combined with --sign-pkcs12: signing rewrites the checksum and "
           "certificate fields of the program's headers, so the installer would refuse to run (archive error 40)";
  return "";
}

// This half of the check needs the finished layout: whether the file data went after the section
// and how many volumes there are is read from the streamed result, so it runs after
// StreamInstaller, while the check on the manifest runs before it.
std::string SigningConflict(const InstallerFacts& built) {
  if (built.data_in_file && built.volumes != 0)
    return "archive.data_in_file with volumes cannot be combined with --sign-pkcs12: the file data kept in the "
           "installer then runs to the end of the file, where the signature goes; drop one of the three";
  return "";
}

// Signs the written installer's temporary file in place.
bool SignWrittenInstaller(const std::string& pkcs12, InstallerFiles& out, uint64_t& size, std::string& error) {
  // The signer opens the file by its path, so everything written so far has to be in it first.
  // After this no more Append or Overwrite may follow.
  if (!out.Close(error)) return false;
  return SignInstallerFile(pkcs12, out.InstallerTemporaryPath(), size, error);
}

// Rounds to the nearest whole percent by adding half the divisor: 2 of 3 gives (200 + 1) / 3 =
// 67%. A build without file data has nothing to divide by and shows "-".
std::string Percent(uint64_t part, uint64_t whole) {
  if (whole == 0) return "-";
  return std::to_string((part * 100 + whole / 2) / whole) + "%";
}

void PrintSummary(const BuildRequest& request, const Manifest& m, const InstallerFacts& built) {
  uint64_t data = 0;
  for (const ArchiveFile& f : m.files) data += f.Size();
  std::printf("%s: %zu file(s), %llu bytes of file data in a payload of %llu bytes (%s), %d language(s); installer %llu bytes",
              request.output.c_str(), m.files.size(), static_cast<unsigned long long>(data),
              static_cast<unsigned long long>(built.payload_size), Percent(built.payload_size, data).c_str(),
              m.script.texts.language_names.Count(), static_cast<unsigned long long>(built.installer_size));
  if (built.data_in_file) std::printf(", file data after the section");
  if (!request.sign_pkcs12.empty()) std::printf(", signed");
  if (built.volumes) std::printf(", %zu volume(s):", built.volumes);
  // Volume numbers count the installer as 1, so the first volume, i = 0, is number 2, as in
  // InstallerFiles::Append.
  for (size_t i = 0; i < built.volumes; ++i)
    std::printf(" %s", fs::path(VolumePath(request.output, m.layout.archive_name, i + 2)).filename().c_str());
  std::printf("\n");
}

// A level or thread count of 0 asks for the default. hardware_concurrency may itself return 0 when
// the number is not known, hence the lower bound of 1.
BuildSettings EncoderSettings(const BuildRequest& request) {
  BuildSettings settings;
  settings.encoder = OptionsForLevel(request.level ? request.level : kDefaultLevel);
  settings.threads = request.threads ? request.threads : std::max(1u, std::thread::hardware_concurrency());
  return settings;
}

}  // namespace

// Cheap checks come first, then the long encoding, then the checks that need its result, then
// signing. No output gets its real name before Commit, so a step that can still refuse the build
// belongs before it.
int RunBuild(const BuildRequest& request) {
  Manifest m;
  ManifestReport report;
  const bool loaded = LoadManifest(request.manifest, request.output, m, report);
  // Printed before the result is looked at, so that warnings appear even when errors stop the
  // build.
  PrintProblems(request.manifest, report.errors, "error");
  PrintProblems(request.manifest, report.warnings, "warning");
  if (!loaded) return 1;

  const std::string stub_path = FindStub(request, m);
  if (stub_path.empty()) return Fail("tolp", "no runtime program found; give it with --stub varnobe.exe");
  std::vector<uint8_t> stub;
  std::string error;
  if (!ReadStub(stub_path, stub, error)) return Fail(stub_path, error);
  // The runtime program and the signing file join the inputs so that both overwrite checks below
  // cover them too.
  m.inputs.push_back(stub_path);
  if (!request.sign_pkcs12.empty()) m.inputs.push_back(request.sign_pkcs12);

  InstallScript& s = m.script;
  // The offset is widened to 64 bits before the addition, so the sum cannot wrap. A patch may end
  // exactly at the end of the program: offset 1000 and length 24 fit into 1024 bytes, length 25
  // does not. An offset of 0 or less skips the check.
  if (s.uninstaller_patch_offset > 0 &&
      static_cast<uint64_t>(s.uninstaller_patch_offset) + s.uninstaller_patch.Length() > stub.size())
    return Fail(request.manifest, "archive.uninstaller_patch does not fit inside the uninstaller (" +
                                      std::to_string(stub.size()) + " bytes)");
  // Only the installer's own name is known yet; checking it here saves a pointless encoding. The
  // volumes are checked once they have been begun.
  std::string overwritten = InputOverwritten({request.output}, m.inputs);
  if (!overwritten.empty()) return Fail("tolp", "refusing to write " + overwritten);
  // Has to be taken before the signing branch below, which may clear choose_data_in_file itself.
  // Read later, that would look like the author's choice and bring up the warning about large
  // sections.
  const bool author_placed_data = !m.layout.choose_data_in_file;
  if (!request.sign_pkcs12.empty()) {
    const std::string conflict = SigningConflict(m);
    if (!conflict.empty()) return Fail(request.manifest, conflict);
    // A signed installer with volumes keeps its file data in the section: after it, the signature would be
    // taken for file data.
    if (m.layout.choose_data_in_file && m.layout.max_section_size != 0) m.layout.choose_data_in_file = false;
  }

  const fs::path folder = fs::path(request.output).parent_path();
  std::error_code ignored;
  if (!folder.empty()) fs::create_directories(folder, ignored);  // a failure shows when the file is written
  InstallerFiles out(request.output, m.layout.archive_name);
  InstallerFacts built;
  BuildSettings settings = EncoderSettings(request);
  {
    // Lives only in this block, so the line is gone before the later warning and summary are
    // printed. settings.progress refers to it and outlives it, so settings must not drive another
    // build after the block.
    ProgressLine progress(STDERR_FILENO);
    settings.progress = [&progress](const BuildFigures& figures) { progress.Show(figures); };
    // The script records where the file data lies, which StreamInstaller decides, so it is encoded
    // on request with that answer. The flag is stored through s and therefore stays in the
    // manifest's script afterwards.
    const ScriptBytes script = [&s](bool data_in_file) {
      s.data_in_file = data_in_file ? 1 : 0;
      return EncodeInstallScript(s);
    };
    if (!StreamInstaller(stub, script, m.files, m.layout, settings, out, built, error))
      return Fail(request.manifest, error);
  }
  // Checked again because Paths now includes the volumes. Their data is still under temporary
  // names, so refusing here leaves an input of the same name untouched.
  overwritten = InputOverwritten(out.Paths(), m.inputs);
  if (!overwritten.empty()) return Fail("tolp", "refusing to write " + overwritten);
  // Warns only when the manifest fixed the placement; when the choice was left to the build, the
  // author has no setting to correct.
  if (author_placed_data && !built.data_in_file && built.section_content - built.payload_offset > kLargeSectionPayload)
    std::fprintf(stderr, "%s: warning: archive.data_in_file = false puts %llu bytes of file data into the program "
                         "image, which every start of the installer maps; leave it unset or set it to true to have "
                         "the installer read them from its file instead\n",
                 request.manifest.c_str(), static_cast<unsigned long long>(built.section_content - built.payload_offset));

  if (!request.sign_pkcs12.empty()) {
    const std::string conflict = SigningConflict(built);
    if (!conflict.empty()) return Fail(request.manifest, conflict);
    if (!SignWrittenInstaller(request.sign_pkcs12, out, built.installer_size, error)) return Fail("tolp", error);
  }
  if (!out.Commit(error)) return Fail(request.output, error);
  PrintSummary(request, m, built);
  return 0;
}
