/*
 * Translates Windows error codes into FileResult codes and those codes into texts. The two steps
 * are separate: File first asks FileResultOfError for a code, then FileResultText for the words it
 * keeps as its last error.
 */
#include "core/file_result.h"

namespace {

// The Windows error codes the open distinguishes (winerror.h), so the mapping builds on every platform.
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorTooManyOpenFiles = 4;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorFileExists = 80;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorInvalidName = 123;

// Indexed directly by FileResult, so the order must match the enum and a new code needs its text
// at the same position.
const char* const kTexts[] = {
    "The file was successfully opened.",
    "An unknown error occurred.",
    "The filename is invalid.",
    "The file was not found.",
    "The directory does not exist.",
    "The file is locked by another application.",
    "Failed to read the file into memory.",
    "Too many files are already open.",
    "An invalid parameter was used.",
    "The file already exists.",
    "Too many indexed files exist.",
    "Access denied.",
    "The file's Read-Only attribute is set.",
    "The file's contents are corrupted.",
    "Deletion failed.",
};

}  // namespace

const char* FileResultText(int code) {
  // A code outside the table, such as -1 or 15, gets the text of code 1 instead of reading past
  // the array.
  if (code < 0 || code >= static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0]))) return kTexts[kFileUnknownError];
  return kTexts[code];
}

int FileResultOfError(uint32_t system_error, bool write_wanted, bool read_only) {
  switch (system_error) {
    case kErrorFileNotFound: return kFileNotFound;
    case kErrorPathNotFound: return kFileNoFolder;
    case kErrorTooManyOpenFiles: return kFileTooManyOpen;
    // Windows gives the same error 5 for both cases. Only a wanted write on a read-only file
    // becomes kFileReadOnly (12); a plain read of that file that is denied stays kFileAccessDenied
    // (11).
    case kErrorAccessDenied: return write_wanted && read_only ? kFileReadOnly : kFileAccessDenied;
    case kErrorSharingViolation: return kFileLocked;
    case kErrorFileExists: return kFileExists;
    case kErrorInvalidParameter: return kFileBadParameter;
    case kErrorInvalidName: return kFileInvalidName;
    default: return kFileUnknownError;
  }
}
