// tools/tolp/file_bytes.h
// Reading whole files into memory and writing outputs safely: the builder's inputs, the installers it inspects
// and the files it writes. Every failure comes with the system's reason, such as "Is a directory" or "No space
// left on device".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes in `out`; false with `reason` set when it is not a regular file or cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& reason);

// One output file written under a temporary name in its own folder and renamed to its name only when every
// byte is on disk, so that a full disk or a crash never leaves a truncated file under the real name.
class PendingFile {
 public:
  explicit PendingFile(std::string path);
  ~PendingFile();  // removes the temporary file unless Commit succeeded
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  PendingFile(PendingFile&&) noexcept;

  const std::string& Path() const { return path_; }
  // Writes the bytes to the temporary file and closes it; false with `reason` set.
  bool Write(const std::vector<uint8_t>& bytes, std::string& reason);
  // Renames the written temporary file to the real name; false with `reason` set.
  bool Commit(std::string& reason);

 private:
  std::string path_;
  std::string temporary_;
  bool committed_ = false;
};

// The system's text for errno.
std::string SystemReason(int error_number);
