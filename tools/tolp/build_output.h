// tools/tolp/build_output.h
// The installer and its volume files as the writer streams them: each under a temporary name beside its real
// one (PendingFile), given its name only when every file is complete, the installer last, so that a failed
// build leaves neither a truncated installer nor a truncated volume under a real name.
#pragma once

#include <string>
#include <vector>

#include "archive_writer.h"
#include "file_bytes.h"

class InstallerFiles : public InstallerSink {
 public:
  InstallerFiles(std::string output_path, std::string archive_name);

  bool Append(size_t file, const uint8_t* bytes, size_t count) override;
  bool Overwrite(uint64_t offset, const uint8_t* bytes, size_t count) override;
  std::string Failure() const override { return failure_; }

  // The real names of the files begun so far: the installer, then its volumes.
  std::vector<std::string> Paths() const;
  // Closes the files still open; after that the installer's temporary file is complete.
  bool Close(std::string& error);
  const std::string& InstallerTemporaryPath() const;
  // Closes and renames every file, the installer last, then removes the volumes numbered on from the last one
  // that an earlier, larger build left: they would only mislead.
  bool Commit(std::string& error);

 private:
  bool Refuse(const PendingFile& file, const std::string& reason);

  std::string output_path_, archive_name_;
  std::vector<PendingFile> files_;
  std::string failure_;
};
