// tools/tolp/build_installer.h
// `tolp build`: manifest -> installer file (and volume files beside it).
#pragma once

#include <string>

struct BuildRequest {
  std::string manifest;
  std::string output;
  std::string stub;       // empty: from the manifest or beside the tool
  std::string tool_path;  // the tolp program itself (its real path, links resolved), for finding a default stub
  std::string sign_pkcs12;  // not empty: the installer is signed with this PKCS#12 file (see signing.h)
  int level = 0;            // compression level kMinLevel..kMaxLevel (block_encoder.h); 0: kDefaultLevel
  unsigned threads = 0;     // encoder threads; 0: one per processor
};

// Prints every error and warning of the manifest as "MANIFEST:LINE:COLUMN: error: TEXT" (or "warning:") on
// standard error, a progress line there while a long build runs on a terminal, and after a build a summary on
// standard output. Returns the process exit code.
int RunBuild(const BuildRequest& request);
