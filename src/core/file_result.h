// core/file_result.h
// The result codes of opening a file with the core file object, and their texts. The code is what callers
// test; the text becomes the file object's last error and may be shown to the user.
#pragma once

#include <cstdint>

enum FileResult : int {
  kFileOpened = 0,         // "The file was successfully opened."
  kFileUnknownError = 1,   // any other system error
  kFileInvalidName = 2,    // empty name, or ERROR_INVALID_NAME
  kFileNotFound = 3,       // ERROR_FILE_NOT_FOUND
  kFileNoFolder = 4,       // ERROR_PATH_NOT_FOUND
  kFileLocked = 5,         // ERROR_SHARING_VIOLATION after the retries
  kFileReadFailed = 6,     // the whole file could not be read into memory
  kFileTooManyOpen = 7,    // ERROR_TOO_MANY_OPEN_FILES
  kFileBadParameter = 8,   // ERROR_INVALID_PARAMETER
  kFileExists = 9,         // ERROR_FILE_EXISTS
  kFileTooManyIndexed = 10,
  kFileAccessDenied = 11,  // ERROR_ACCESS_DENIED
  kFileReadOnly = 12,      // ERROR_ACCESS_DENIED on a read-only file that was to be written
  kFileCorrupted = 13,
  kFileDeletionFailed = 14,
};

// The text of a result code; codes outside 0-14 give "An unknown error occurred.".
const char* FileResultText(int code);

// The result code of a failed CreateFileA: its system error code, whether writing was wanted and whether the
// file has the read-only attribute.
int FileResultOfError(uint32_t system_error, bool write_wanted, bool read_only);
