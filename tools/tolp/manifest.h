// tools/tolp/manifest.h
// The author's manifest (TOML, described in docs/manifest.md) turned into what the installer is built from:
// the install script with every setting, the payload's files and the archive layout.
#pragma once

#include <string>
#include <vector>

#include "archive_writer.h"
#include "startup/install_script.h"

struct Manifest {
  InstallScript script;
  std::vector<ArchiveFile> files;
  ArchiveLayout layout;
  std::string stub_path;  // [build] stub, resolved against the manifest's folder; empty when not given
};

// Reads the manifest at `path`; relative paths inside it are taken from the manifest's folder.
// `output_path` gives the default ArchiveName (the output's file name without extension). Throws
// ManifestError (with the manifest line) for a bad setting and std::runtime_error for a file that cannot be
// read.
Manifest LoadManifest(const std::string& path, const std::string& output_path);
