// core/file.h
// File: the one file object of the program, a thin owner of a Windows file handle. Every failing operation
// leaves its reason in LastError(); Open returns a FileResult code (core/file_result.h). The object closes
// its file when it ends.
//
//   File file;
//   if (file.Open(path, kOpenExisting | kNoWrite | kShareRead) != kFileOpened) report(file.LastError());
//   file.Read(buffer, 512);
//
// Opening retries by itself: a sharing violation is tried six times, 100 ms apart (kNoSharingRetries turns
// that off), and kRetryOnce tries the whole open once more 150 ms after a failure.
#pragma once

#include <cstdint>

#include "core/string.h"

// The open mode: one creation value and any of the option bits.
enum FileMode : uint32_t {
  kOpenOrCreate = 0,       // OPEN_ALWAYS
  kOpenExisting = 1,       // OPEN_EXISTING
  kCreateNew = 2,          // CREATE_NEW: fails when the file exists
  kCreateAlways = 3,       // CREATE_ALWAYS: creates or truncates
  kCreationMask = 3,
  kNoRead = 1u << 2,             // do not ask for GENERIC_READ
  kNoWrite = 1u << 3,            // do not ask for GENERIC_WRITE
  kShareRead = 1u << 4,          // FILE_SHARE_READ
  kShareWrite = 1u << 5,         // FILE_SHARE_WRITE
  kRetryOnce = 1u << 6,          // after a failed open wait 150 ms and open again
  kNoSharingRetries = 1u << 7,   // a sharing violation fails at once
  kReadIntoMemory = 1u << 8,     // read the whole file after opening; reads then come from memory
  kStartAtZero = 1u << 9,        // position at the start after opening
  kCloseAtOnce = 1u << 10,       // close right after a successful open: an existence and access test
  kRequired = 1u << 11,          // a failed open is fatal: "Failed to open required file:..."
  kTemporaryName = 1u << 12,     // a new name from GetTempFileNameA in the folder given (or the temp folder)
  kInTempFolder = 1u << 13,      // the name is taken inside the temporary folder
};

constexpr uint32_t kNormalFileAttributes = 0x80;  // FILE_ATTRIBUTE_NORMAL
constexpr int kFileWritePiece = 1 << 20;          // writes go to the system in pieces of at most 1 MiB

class File {
 public:
  File() = default;
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  int Open(const String& path, uint32_t mode, uint32_t attributes = kNormalFileAttributes);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

  // Block reads and writes of exactly `size` bytes; false with LastError() set otherwise.
  bool Read(void* buffer, int size);
  bool Write(const void* data, int size);

  int64_t Size() const;      // -1 when no file is open
  int64_t Position() const;  // -1 when no file is open
  bool Seek(int64_t position);

  // The name actually opened (for temporary names, the generated one).
  const String& Path() const { return path_; }
  const String& LastError() const { return last_error_; }
  // The Windows HANDLE, for the few calls this object does not wrap (file times); null when not open.
  void* Handle() const { return handle_; }

 private:
  int Fail(int code, uint32_t mode);
  bool ReadFromMemory(void* buffer, int size);
  bool Refuse(const char* reason);

  void* handle_ = nullptr;
  String path_;
  String last_error_;
  bool can_read_ = false;
  bool can_write_ = false;
  bool in_memory_ = false;
  String memory_;
  int memory_position_ = 0;
};

// The whole file as bytes: a FileResult code; an empty or unreadable file gives the empty text.
int ReadWholeFile(const String& path, String& bytes);
// Creates or truncates the file and writes the bytes.
bool WriteWholeFile(const String& path, const char* data, int size);
// True when the file holds exactly these bytes.
bool CompareFile(const String& path, const char* data, int size);

// The three-letter prefix of every temporary file the program makes.
extern const char kTemporaryFilePrefix[];
// A new empty file with a unique name in the folder (empty: the temporary folder); "" when none can be made.
String CreateTemporaryFile(const String& folder);
