// tools/tolp/manifest.h
// The author's manifest (TOML, described in docs/manifest.md) turned into what the installer is built from:
// the install script with every setting, the payload's files and the archive layout.
#pragma once

#include <string>
#include <vector>

#include "archive_writer.h"
#include "manifest_table.h"
#include "startup/install_script.h"

struct Manifest {
  InstallScript script;
  std::vector<ArchiveFile> files;
  ArchiveLayout layout;
  std::string stub_path;            // [build] stub, resolved against the manifest's folder; empty when not given
  std::vector<std::string> inputs;  // every file of the build machine the manifest read, the manifest first
};

// Reads and checks the manifest at `path`; relative paths inside it are taken from the manifest's folder.
// `output_path` gives the default ArchiveName (the output's file name without extension). Every part is
// read even when an earlier one is faulty: false when `report` holds an error; its warnings name settings
// that do nothing.
bool LoadManifest(const std::string& path, const std::string& output_path, Manifest& m, ManifestReport& report);

// The same, throwing the first error as a ManifestError.
Manifest LoadManifest(const std::string& path, const std::string& output_path);
