// startup/archive_errors.h
// The numbered archive errors. Every fault of the archive or of the settings ends the run through
// ArchiveError, which shows the corrupt-installer text with the code in the FATAL ERROR box.
#pragma once

#include "core/string.h"

enum ArchiveErrorCode {
  kErrorNegativeWriteSize = 5,
  kErrorNoRawData = 9,            // PointerToRawData is 0
  kErrorCannotSeek = 10,          // the file cannot be positioned at PointerToRawData
  kErrorStepTime = 19,
  kErrorHeaderMagic = 20,
  kErrorArchiveName = 21,
  kErrorSettingsSize = 22,        // settings size outside 1..0x31FFFFF
  kErrorUninstallerPatch = 23,
  kErrorLicenseCount = 24,
  kErrorSettingsChecksum = 25,
  kErrorReadmeCount = 26,
  kErrorFileCount = 27,           // file count negative
  kErrorFileSizeList = 28,        // a FileSizeList entry above 0x40000000
  kErrorPayloadSize = 29,         // payload size negative
  kErrorLanguageCount = 30,
  kErrorMessageCount = 31,
  kErrorEndMarker = 32,
  kErrorSectionExtent = 34,       // header, size list, settings block or section data size run past the section
  kErrorStubUnreadable = 35,      // file shorter than PointerToRawData, or those bytes unreadable
  kErrorAssociationCount = 36,
  kErrorUninstallDataCount = 37,
  kErrorDeletionCount = 38,
  kErrorBitmapSize = 39,
  kErrorStubChecksum = 40,
  kErrorTailUnreadable = 42,      // bytes after the section unreadable
  kErrorPeOffset = 43,            // e_lfanew unreadable or outside 0x40..0x1000
  kErrorSectionCount = 44,        // NumberOfSections unreadable or outside 4..99
  kErrorSectionDataSize = 45,     // section data size negative
  kErrorSectionTable = 46,        // SizeOfOptionalHeader or a section table entry lies outside the file
  kErrorSettingsDecode = 47,
  kErrorShortcutCount = 48,
  kErrorVolumeUnreadable = 50,
  kErrorPayloadChecksum = 55,
  kErrorPayloadDecode = 60,
  kErrorDeletionDate = 65,
  kErrorEntryName = 70,
  kErrorEntryNegativeSize = 71,
  kErrorEntryTooLarge = 72,
  kErrorEntryExtent = 73,         // a file entry runs past the end of the payload
  kErrorEntryUnsafeName = 74,     // a file entry name that would place the file outside its folder
  kErrorEntryChecksum = 100,
  kErrorEntryKind = 110,
};

// Ends the run with the corrupt-installer text for code: message 13 when the message table has it, otherwise
// the built-in text. Never returns.
[[noreturn]] void ArchiveError(int code);

// The text ArchiveError shows: format (message 13) when it is not empty, else the built-in text, with the
// first "%d" replaced by the code in decimal; nothing else in the format is interpreted.
String ArchiveErrorText(int code, const String& format);
