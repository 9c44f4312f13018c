// tools/tolp/build_installer.cpp
#include "build_installer.h"

#include <cstdio>
#include <filesystem>

#include "archive_writer.h"
#include "file_bytes.h"
#include "manifest.h"
#include "manifest_table.h"
#include "script_writer.h"

namespace fs = std::filesystem;

namespace {

std::string FindStub(const BuildRequest& request, const Manifest& m) {
  if (!request.stub.empty()) return request.stub;
  if (!m.stub_path.empty()) return m.stub_path;
  const fs::path dir = fs::path(request.tool_path).parent_path();
  for (const fs::path& candidate : {dir / "varnobe.exe", dir / ".." / "win32" / "varnobe.exe"})
    if (fs::is_regular_file(candidate)) return candidate.lexically_normal().string();
  return "";
}

int Fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "%s: error: %s\n", where.c_str(), what.c_str());
  return 1;
}

}  // namespace

int RunBuild(const BuildRequest& request) {
  Manifest m;
  try {
    m = LoadManifest(request.manifest, request.output);
  } catch (const ManifestError& e) {
    return Fail(request.manifest + ":" + std::to_string(e.line) + ":" + std::to_string(e.column), e.what());
  } catch (const std::exception& e) {
    return Fail(request.manifest, e.what());
  }

  const std::string stub_path = FindStub(request, m);
  if (stub_path.empty()) return Fail("tolp", "no runtime program found; give it with --stub varnobe.exe");
  std::vector<uint8_t> stub;
  if (!ReadFileBytes(stub_path, stub)) return Fail(stub_path, "cannot read the runtime program");

  const InstallScript& s = m.script;
  if (s.uninstaller_patch_offset > 0 &&
      static_cast<uint64_t>(s.uninstaller_patch_offset) + s.uninstaller_patch.Length() > stub.size())
    return Fail(request.manifest, "archive.uninstaller_patch does not fit inside the uninstaller (" +
                                      std::to_string(stub.size()) + " bytes)");

  std::string error;
  const fs::path folder = fs::path(request.output).parent_path();
  std::error_code ignored;
  if (!folder.empty()) fs::create_directories(folder, ignored);  // a failure shows when the file is written
  if (!WriteInstaller(stub, EncodeInstallScript(s), m.files, m.layout, request.output, error))
    return Fail(request.output, error);
  std::printf("%s: %zu file(s), %zu language(s)\n", request.output.c_str(), m.files.size(),
              static_cast<size_t>(s.texts.language_names.Count()));
  return 0;
}
