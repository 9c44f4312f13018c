// tools/tolp/main.cpp
// tolp: builds an installer from a manifest, and shows what an installer holds.
//   tolp build MANIFEST -o setup.exe [--stub varnobe.exe]
//   tolp inspect setup.exe
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "build_installer.h"
#include "inspect_installer.h"

int main(int argc, char** argv) {
  CLI::App app{"tolp: builds Windows installers from a TOML manifest (see docs/manifest.md)", "tolp"};
  app.require_subcommand(1);

  BuildRequest build;
  CLI::App* build_cmd = app.add_subcommand("build", "Build an installer from a manifest");
  build_cmd->add_option("manifest", build.manifest, "The product's manifest (TOML)")->required()->check(CLI::ExistingFile);
  build_cmd->add_option("-o,--output", build.output, "The installer to write, such as setup.exe")->required();
  build_cmd->add_option("--stub", build.stub,
                        "The runtime program varnobe.exe (default: [build] stub of the manifest, else varnobe.exe "
                        "beside tolp or in ../win32)");

  std::string installer;
  int code_page = kDefaultCodePage;
  CLI::App* inspect_cmd = app.add_subcommand("inspect", "Show the header, settings, messages and files of an installer");
  inspect_cmd->add_option("installer", installer, "The installer to read")->required()->check(CLI::ExistingFile);
  inspect_cmd->add_option("--code-page", code_page, "The Windows code page of the installer's texts (default 1252)");

  CLI11_PARSE(app, argc, argv);
  build.tool_path = std::filesystem::absolute(argv[0]).string();
  if (*build_cmd) return RunBuild(build);
  if (!IsKnownCodePage(code_page)) {
    std::fprintf(stderr, "tolp: code page %d is not known to this system\n", code_page);
    return 1;
  }
  return RunInspect(installer, code_page);
}
