// core/memory.h
// Allocation for the whole program. An allocation that fails ends the process with the out-of-memory report
// ("Out Of Memory.  Make sure the hard drive is not full.\r\nRequested size = %u (0x%08X)\r\n\r\nStack
// contents:" and 80 diagnostic words) in the FATAL ERROR box. InstallOutOfMemoryHandler, called once at
// start-up, routes failing `new` there as well.
//
// Sizes that come from a file or an archive field (bitmaps, blobs, whole-file reads) use TryReserve, which
// reports failure to its caller (null) instead of ending the process.
#pragma once

#include <cstddef>
#include <cstdint>

void InstallOutOfMemoryHandler();

void* MemoryAllocate(size_t size);                // never null
void* MemoryReallocate(void* block, size_t size);  // never null
void MemoryFree(void* block);                      // null is allowed
void* TryReserve(size_t size);                     // null when the memory cannot be had; free with MemoryFree
void* TryReallocate(void* block, size_t size);     // null on failure, and the block is kept as it was

[[noreturn]] void ReportOutOfMemory(size_t requested);

// The report's text, written into out (at least kOutOfMemoryTextSize bytes): the header with the size, then
// the 80 words, eight to a line, each line beginning with CR, words as "%08X" separated by one space.
constexpr int kOutOfMemoryWords = 80;
constexpr int kOutOfMemoryTextSize = 1024;
void FormatOutOfMemoryText(char* out, size_t requested, const uint32_t (&words)[kOutOfMemoryWords]);
