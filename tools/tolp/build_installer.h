// tools/tolp/build_installer.h
// `tolp build`: manifest -> installer file (and volume files beside it).
#pragma once

#include <string>

struct BuildRequest {
  std::string manifest;
  std::string output;
  std::string stub;       // empty: from the manifest or beside the tool
  std::string tool_path;  // the tolp program itself, for finding a default stub
};

// Prints errors as "MANIFEST:LINE:COLUMN: error: TEXT" on standard error. Returns the process exit code.
int RunBuild(const BuildRequest& request);
