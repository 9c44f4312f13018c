/*
 * Implements File on Win32 handles, with helpers that read, write, compare or create whole files.
 * Open closes whatever was open, settles the final name, retries the system call as the mode asks
 * and may load the contents into memory; from then on Read, Seek and Position work on that copy
 * instead of the handle. A failed open goes through Fail, which sets the error text and ends the
 * program for a required file. Reads, writes and seeks that fail return false and leave their
 * reason in last_error_.
 */
#include <windows.h>

#include <cstring>

#include "core/fatal.h"
#include "core/file.h"
#include "core/file_result.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "core/system_error.h"

const char kTemporaryFilePrefix[] = "vnb";

namespace {

constexpr int kSharingAttempts = 6;
constexpr DWORD kSharingPauseMs = 100;
constexpr DWORD kRetryOncePauseMs = 150;

DWORD CreationOf(uint32_t mode) {
  switch (mode & kCreationMask) {
    case kOpenExisting: return OPEN_EXISTING;
    case kCreateNew: return CREATE_NEW;
    case kCreateAlways: return CREATE_ALWAYS;
    default: return OPEN_ALWAYS;
  }
}

DWORD SharingOf(uint32_t mode) {
  DWORD share = 0;
  if (mode & kShareRead) share |= FILE_SHARE_READ;
  if (mode & kShareWrite) share |= FILE_SHARE_WRITE;
  // Sharing what this open does not use itself costs nothing, so the one implies the other.
  if ((mode & kNoRead) && (mode & kShareWrite)) share |= FILE_SHARE_READ;
  // A read-only open with kShareRead therefore also succeeds while another program has the file
  // open for writing, provided that program shares reading.
  if ((mode & kNoWrite) && (mode & kShareRead)) share |= FILE_SHARE_WRITE;
  return share;
}

HANDLE CreateWithSharingRetries(const String& name, DWORD access, DWORD share, DWORD creation,
                                uint32_t attributes, bool retry_sharing) {
  for (int attempt = 1;; ++attempt) {
    HANDLE handle = CreateFileA(name.c_str(), access, share, nullptr, creation, attributes, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    // Only a sharing violation is worth waiting for; other errors return at once. Six attempts
    // have five pauses between them, so a locked file costs about 500 ms before the open fails.
    if (!retry_sharing || GetLastError() != ERROR_SHARING_VIOLATION || attempt == kSharingAttempts) {
      return INVALID_HANDLE_VALUE;
    }
    Sleep(kSharingPauseMs);
  }
}

bool HasReadOnlyAttribute(const String& name) {
  DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The name GetTempFileNameA makes (and creates) for a temporary-name open: in the folder given as the name,
// in the folder part of the name, or in the temporary folder when neither names one.
String TemporaryNameFor(const String& name) {
  String folder = name;
  if (!folder.IsEmpty() && !FolderExists(folder)) folder = FolderPart(name);
  return CreateTemporaryFile(folder);
}

// Reads `size` bytes from the handle into `out`; false on any failure or short read.
bool ReadHandle(HANDLE handle, char* out, int size) {
  while (size > 0) {
    DWORD piece = size > kFileWritePiece ? kFileWritePiece : static_cast<DWORD>(size);
    DWORD got = 0;
    // Success with zero bytes means the file ended before the requested size was reached. A
    // shorter but non-empty read just continues the loop with what is left.
    if (!ReadFile(handle, out, piece, &got, nullptr) || got == 0) return false;
    out += got;
    size -= static_cast<int>(got);
  }
  return true;
}

}  // namespace

int File::Fail(int code, uint32_t mode) {
  last_error_ = FileResultText(code);
  // The text is stored first because the fatal message quotes it. For a required file the call
  // below does not return, so callers see a code only for optional files.
  if (mode & kRequired) {
    FatalErrorFormat("Failed to open required file:\r\n%s\r\n\r\n%s", path_.c_str(), last_error_.c_str());
  }
  return code;
}

int File::Open(const String& path, uint32_t mode, uint32_t attributes) {
  // Lets one object open several files in turn without leaking the earlier handle.
  Close();
  can_read_ = !(mode & kNoRead);
  can_write_ = !(mode & kNoWrite);
  path_ = path;
  if (mode & kInTempFolder) path_ = JoinPath(GetStartupPaths().temp_dir, path_);
  DWORD creation = CreationOf(mode);
  if (mode & kTemporaryName) {
    path_ = TemporaryNameFor(path_);
    if (path_.IsEmpty()) return Fail(FileResultOfError(GetLastError(), can_write_, false), mode);
    // The temporary file already exists at this point, so the creation value of the mode is
    // replaced: CREATE_NEW would fail on it.
    creation = CREATE_ALWAYS;
  } else if (path_.IsEmpty()) {
    return Fail(kFileInvalidName, mode);
  }

  DWORD access = (can_read_ ? GENERIC_READ : 0) | (can_write_ ? GENERIC_WRITE : 0);
  DWORD share = SharingOf(mode);
  bool retry_sharing = !(mode & kNoSharingRetries);
  HANDLE handle = CreateWithSharingRetries(path_, access, share, creation, attributes, retry_sharing);
  // This repeats the whole series of attempts and applies to any error. For a file that stays
  // locked the waits add up to about 500 + 150 + 500 ms.
  if (handle == INVALID_HANDLE_VALUE && (mode & kRetryOnce)) {
    Sleep(kRetryOncePauseMs);
    handle = CreateWithSharingRetries(path_, access, share, creation, attributes, retry_sharing);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    // Saved before the attribute query below, which makes a system call of its own and can replace
    // the error.
    DWORD error = GetLastError();
    return Fail(FileResultOfError(error, can_write_, HasReadOnlyAttribute(path_)), mode);
  }
  handle_ = handle;
  if (mode & kStartAtZero) Seek(0);
  if (mode & kReadIntoMemory) {
    int64_t size = Size();
    // Size gives -1 on failure, so that is tested before the buffer is sized. The whole file must
    // arrive, or the open counts as failed.
    bool read = size >= 0 && memory_.TrySetLength(size) && ReadHandle(handle, memory_.Data(), memory_.Length());
    if (!read) {
      // Close leaves path_ alone, so Fail can still name the file in a fatal message.
      Close();
      return Fail(kFileReadFailed, mode);
    }
    in_memory_ = true;
    memory_position_ = 0;
  }
  // The caller gets kFileOpened although IsOpen is false afterwards.
  if (mode & kCloseAtOnce) Close();
  last_error_ = FileResultText(kFileOpened);
  return kFileOpened;
}

// May be called repeatedly or on an object that was never opened. The path and the last error
// survive, so both can still be queried after closing.
void File::Close() {
  if (handle_) CloseHandle(handle_);
  handle_ = nullptr;
  in_memory_ = false;
  memory_.Clear();
  memory_position_ = 0;
}

bool File::Refuse(const char* reason) {
  last_error_ = reason;
  return false;
}

bool File::ReadFromMemory(void* buffer, int size) {
  // Seek keeps the position between 0 and the length, so the subtraction cannot go negative, and
  // adding size to the position cannot overflow. A request that is too long copies nothing and
  // does not move the position.
  if (memory_.Length() - memory_position_ < size) return Refuse("Read past end of file");
  std::memcpy(buffer, memory_.c_str() + memory_position_, static_cast<size_t>(size));
  memory_position_ += size;
  return true;
}

bool File::Read(void* buffer, int size) {
  // A zero-length read succeeds before any other check, even with a null buffer or no open file.
  if (size == 0) return true;
  if (size < 0) {
    last_error_.Format("Illegal block size %d", size);
    return false;
  }
  if (!buffer) return Refuse("NULL block pointer");
  if (!handle_) return Refuse("File not open");
  if (!can_read_) return Refuse("Read access denied");
  if (in_memory_) return ReadFromMemory(buffer, size);
  DWORD got = 0;
  if (!ReadFile(handle_, buffer, static_cast<DWORD>(size), &got, nullptr)) return Refuse(LastErrorText().c_str());
  // The bytes before the end of the file are already in the buffer and the file position has
  // moved, even though the call fails.
  if (got < static_cast<DWORD>(size)) return Refuse("Read past end of file");
  return true;
}

bool File::Write(const void* data, int size) {
  if (size == 0) return true;
  if (size < 0) return Refuse("Illegal block size");
  if (!data) return Refuse("NULL block pointer");
  if (!handle_) return Refuse("File not open");
  if (!can_write_) return Refuse("Write access denied");
  const char* bytes = static_cast<const char*>(data);
  // A block of 2.5 MiB goes out as 1, 1 and 0.5 MiB. When a later piece fails, the earlier ones
  // stay in the file.
  while (size > 0) {
    DWORD piece = size > kFileWritePiece ? kFileWritePiece : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handle_, bytes, piece, &written, nullptr)) return Refuse(LastErrorText().c_str());
    if (written < piece) return Refuse("Not all data could be written");
    bytes += piece;
    size -= static_cast<int>(piece);
  }
  return true;
}

int64_t File::Size() const {
  if (!handle_) return -1;
  DWORD high = 0;
  DWORD low = GetFileSize(handle_, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return -1;
  return (static_cast<int64_t>(high) << 32) | low;
}

int64_t File::Position() const {
  if (!handle_) return -1;
  if (in_memory_) return memory_position_;
  LONG high = 0;
  DWORD low = SetFilePointer(handle_, 0, &high, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return -1;
  return (static_cast<int64_t>(high) << 32) | low;
}

bool File::Seek(int64_t position) {
  if (!handle_) return Refuse("File not open");
  if (position < 0) return Refuse("Illegal file position");
  if (in_memory_) {
    // A position equal to the length is allowed: it is the end of the file, where any non-empty
    // read fails.
    if (position > memory_.Length()) return Refuse("Read past end of file");
    memory_position_ = static_cast<int>(position);
    return true;
  }
  LONG high = static_cast<LONG>(position >> 32);
  // 0xFFFFFFFF is both the failure value and a valid low half, for example at position
  // 4,294,967,295. Clearing the error first lets the test below tell them apart.
  SetLastError(NO_ERROR);
  DWORD low = SetFilePointer(handle_, static_cast<LONG>(position & 0xFFFFFFFF), &high, FILE_BEGIN);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return Refuse(LastErrorText().c_str());
  return true;
}

int ReadWholeFile(const String& path, String& bytes) {
  bytes.Clear();
  if (path.IsEmpty()) return kFileInvalidName;
  File file;
  int code = file.Open(path, kOpenExisting | kNoWrite | kShareRead);
  if (code != kFileOpened) return code;
  int64_t size = file.Size();
  // An empty file is a success with empty bytes.
  if (size <= 0) return kFileOpened;
  if (!bytes.TrySetLength(size) || !file.Read(bytes.Data(), bytes.Length())) {
    bytes.Clear();
    return kFileReadFailed;
  }
  return kFileOpened;
}

bool WriteWholeFile(const String& path, const char* data, int size) {
  File file;
  if (file.Open(path, kCreateAlways | kNoRead) != kFileOpened) return false;
  // With size 0 this returns true and leaves an empty file; data may then be null.
  return file.Write(data, size);
}

bool CompareFile(const String& path, const char* data, int size) {
  constexpr int kPiece = 4096;
  File file;
  if (file.Open(path, kOpenExisting | kNoWrite | kShareRead) != kFileOpened) return false;
  // Comparing sizes first avoids reading files that cannot match, and rules out a longer file that
  // merely starts with the same bytes.
  if (file.Size() != size) return false;
  char piece[kPiece];
  for (int done = 0; done < size; done += kPiece) {
    // The last piece is cut to what remains: 10,000 bytes are compared as 4096, 4096 and 1808.
    int n = size - done < kPiece ? size - done : kPiece;
    if (!file.Read(piece, n) || std::memcmp(piece, data + done, static_cast<size_t>(n)) != 0) return false;
  }
  return true;
}

String CreateTemporaryFile(const String& folder) {
  String in = folder.IsEmpty() ? GetStartupPaths().temp_dir : folder;
  char name[MAX_PATH + 1] = {};
  // Passing 0 makes Windows choose an unused number and create the file, which reserves the name.
  // Nothing here deletes it, so that is up to the caller.
  if (GetTempFileNameA(in.c_str(), kTemporaryFilePrefix, 0, name) == 0) return String();
  return String(name);
}
