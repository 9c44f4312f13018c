// tools/tolp/file_bytes.h
// Reading files and writing outputs safely: the builder's inputs, the installers it inspects and the files it
// writes. Every failure comes with the system's reason, such as "Is a directory" or "No space left on device".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file's bytes in `out`; false with `reason` set when it is not a regular file or cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& reason);

// The size of a regular file that can be opened for reading, without reading it; false with `reason` set.
bool ReadableFileSize(const std::string& path, uint64_t& size, std::string& reason);

// A regular file read piece by piece.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens the file; its size at that moment is Size(). False with `reason` set.
  bool Open(const std::string& path, std::string& reason);
  uint64_t Size() const { return size_; }
  // Up to `capacity` bytes into `buffer`; `got` is 0 at the end of the file. False with `reason` set.
  bool Read(uint8_t* buffer, size_t capacity, size_t& got, std::string& reason);
  // Exactly `count` bytes from `offset`, leaving the position of Read as it was; false with `reason` set, also
  // when the file ends first.
  bool ReadAt(uint64_t offset, uint8_t* dest, size_t count, std::string& reason) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

// One output file written under a temporary name in its own folder and renamed to its name only when every
// byte is on disk, so that a full disk or a crash never leaves a truncated file under the real name.
// Written whole (Write) or piece by piece: Open, Append and Overwrite (bytes already appended), Close.
class PendingFile {
 public:
  explicit PendingFile(std::string path);
  ~PendingFile();  // removes the temporary file unless Commit succeeded
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  PendingFile(PendingFile&&) noexcept;

  const std::string& Path() const { return path_; }
  const std::string& TemporaryPath() const { return temporary_; }
  // Writes the bytes to the temporary file and closes it; false with `reason` set.
  bool Write(const std::vector<uint8_t>& bytes, std::string& reason);
  // Creates (or empties) the temporary file for Append and Overwrite.
  bool Open(std::string& reason);
  bool Append(const uint8_t* bytes, size_t count, std::string& reason);
  bool Overwrite(uint64_t offset, const uint8_t* bytes, size_t count, std::string& reason);
  uint64_t Size() const { return size_; }  // bytes appended since Open
  bool IsOpen() const { return fd_ >= 0; }
  // Puts every byte on disk and closes the temporary file; false with `reason` set.
  bool Close(std::string& reason);
  // Renames the written temporary file to the real name; false with `reason` set.
  bool Commit(std::string& reason);

 private:
  bool Flush(std::string& reason);

  std::string path_;
  std::string temporary_;
  bool committed_ = false;
  int fd_ = -1;
  uint64_t size_ = 0;
  std::vector<uint8_t> buffer_;  // appended bytes not yet written
};

// The system's text for errno.
std::string SystemReason(int error_number);
