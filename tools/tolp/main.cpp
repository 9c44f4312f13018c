// tools/tolp/main.cpp
// tolp: builds an installer from a manifest, and shows, checks and unpacks what an installer holds.
//   tolp build MANIFEST -o setup.exe [--stub varnobe.exe] [--sign-pkcs12 FILE] [--level N] [--threads N]
//   tolp inspect setup.exe [--json] [--code-page N]
//   tolp verify setup.exe
//   tolp extract setup.exe -o DIR
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "block_encoder.h"
#include "build_installer.h"
#include "inspect_installer.h"
#include "installer_extract.h"
#include "installer_verify.h"
#include "signing.h"
#include "startup/archive_header.h"

namespace {

constexpr const char* kCommands[] = {"build", "inspect", "verify", "extract"};

// The program's real file, links resolved, so that the stub beside it is found however tolp was started
// (through PATH, a symbolic link or a relative path).
std::string ToolPath(const char* argv0) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
  if (!error) return self.string();
  return std::filesystem::weakly_canonical(std::filesystem::absolute(argv0), error).string();
}

// CLI11 answers an unknown command with "A subcommand is required"; say what was wrong instead.
bool IsUnknownCommand(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return false;
  for (const char* command : kCommands)
    if (std::strcmp(argv[1], command) == 0) return false;
  std::fprintf(stderr, "tolp: unknown command \"%s\"; the commands are build, inspect, verify and extract (tolp --help)\n",
               argv[1]);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (IsUnknownCommand(argc, argv)) return 1;
  CLI::App app{"tolp: builds Windows installers from a TOML manifest (see docs/manifest.md)", "tolp"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "tolp " + std::to_string(kArchiveVersion / 100) + "." +
                                        std::to_string(kArchiveVersion % 100 / 10) + " (archive version " +
                                        std::to_string(kArchiveVersion) + ")");

  BuildRequest build;
  CLI::App* build_cmd = app.add_subcommand("build", "Build an installer from a manifest");
  build_cmd->add_option("manifest", build.manifest, "The product's manifest (TOML)")->required();
  build_cmd->add_option("-o,--output", build.output, "The installer to write, such as setup.exe")->required();
  build_cmd->add_option("--stub", build.stub,
                        "The runtime program varnobe.exe (default: [build] stub of the manifest, else varnobe.exe "
                        "beside tolp or in ../win32)");
  build_cmd->add_option("--sign-pkcs12", build.sign_pkcs12,
                        std::string("Sign the installer with this PKCS#12 certificate and key through osslsigncode; "
                                    "the password is read from the environment variable ") +
                            kSignPasswordVariable);
  build.level = kDefaultLevel;
  build_cmd
      ->add_option("--level", build.level,
                   "Compression of a compressed payload, " + std::to_string(kMinLevel) + " (fastest) to " +
                       std::to_string(kMaxLevel) + " (smallest); default " + std::to_string(kDefaultLevel))
      ->check(CLI::Range(kMinLevel, kMaxLevel));
  build_cmd->add_option("--threads", build.threads, "Threads that compress (default: one per processor)")
      ->check(CLI::Range(1u, 256u));

  std::string installer;
  int code_page = kDefaultCodePage;
  bool json = false;
  CLI::App* inspect_cmd = app.add_subcommand("inspect", "Show the header, settings, messages and files of an installer");
  inspect_cmd->add_option("installer", installer, "The installer to read")->required();
  inspect_cmd->add_option("--code-page", code_page, "The Windows code page of the installer's texts (default 1252)");
  inspect_cmd->add_flag("--json", json, "Print everything as one JSON object");

  CLI::App* verify_cmd = app.add_subcommand("verify", "Make every check the installer makes of its own archive");
  verify_cmd->add_option("installer", installer, "The installer to check")->required();

  std::string folder;
  CLI::App* extract_cmd = app.add_subcommand("extract", "Write the installer's files as an installation places them");
  extract_cmd->add_option("installer", installer, "The installer to unpack")->required();
  extract_cmd->add_option("-o,--output", folder, "The folder to write into, one sub-folder per folder variable")->required();

  CLI11_PARSE(app, argc, argv);
  build.tool_path = ToolPath(argv[0]);
  // Every failure is reported by the commands themselves; a library's exception still ends in one line.
  try {
    if (*build_cmd) return RunBuild(build);
    if (*verify_cmd) return RunVerify(installer);
    if (*extract_cmd) return RunExtract(installer, folder);
    if (!IsKnownCodePage(code_page)) {
      std::fprintf(stderr, "tolp: code page %d is not known to this system\n", code_page);
      return 1;
    }
    return RunInspect(installer, code_page, json);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tolp: %s\n", e.what());
    return 1;
  }
}
