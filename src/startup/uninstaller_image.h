// startup/uninstaller_image.h
// The UninstallerImage: the program's own file without its archive section, a runnable program that can only
// uninstall. Built from the file's bytes before the section (the stub) followed by the bytes after the
// section's raw data (the tail), edited in place:
//   NumberOfSections (e_lfanew + 6) - 1; SizeOfInitializedData (e_lfanew + 0x20) and SizeOfImage
//   (e_lfanew + 0x50) - SizeOfRawData; in the section table, every slot from the archive's entry up to and
//   including the slot just past the last section takes the 40 bytes that follow it, and the moved entries of
//   sections stored after the archive get their PointerToRawData lowered by SizeOfRawData.
// Only the headers are read and written (up to SizeOfHeaders, and never past the stub); table bytes that
// would come from beyond them read as zeros.
//
// With DataInFile the payload follows the section in the file, so the tail starts after the payload: bytes
// the author appended after it are kept, the payload itself never goes into the uninstaller.
//
// A signed program's certificate table is the exception: it signs the whole file, so it cannot be valid on the
// uninstaller, and its security directory entry (data directory 4 of the PE32 optional header, at e_lfanew +
// 0x98: the table's file offset and size) would point at the old offset. When that entry points into the tail,
// the table's bytes are left out (those before and after it stay) and the entry is cleared.
#pragma once

#include <cstddef>
#include <cstdint>

#include "startup/archive_header.h"
#include "startup/archive_section.h"

// The file offset where the tail begins.
uint64_t UninstallerTailStart(const ArchiveSectionInfo& section, const ArchiveHeader& header, bool data_in_file);

// Edits image (stub followed by tail; stub_size = PointerToRawData bytes) into the uninstaller image.
void EditUninstallerImage(uint8_t* image, size_t stub_size, const ArchiveSectionInfo& section);

// Leaves the certificate table out of image (image_size bytes: the stub of stub_size bytes, then the tail that
// began at file offset tail_start) when the security directory points into the tail, and clears the entry.
// Returns the image's new size.
size_t DropCertificateTable(uint8_t* image, size_t image_size, size_t stub_size, const ArchiveSectionInfo& section,
                            uint64_t tail_start);

// Copies the patch over the image at offset when offset > 0 and the bytes fit inside it; true when copied.
bool ApplyUninstallerPatch(uint8_t* image, size_t image_size, int64_t offset, const uint8_t* patch,
                           size_t patch_size);
