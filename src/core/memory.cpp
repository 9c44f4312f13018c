#include "core/memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/fatal.h"
#include "core/text_format.h"

namespace {

// A failing `new` does not tell its size; the handler reports 0 for it.
void OnNewFailure() { ReportOutOfMemory(0); }

// The diagnostic words: the two markers, the requested size and the code address the report was called
// from; the rest stay zero.
void CollectDiagnosticWords(uint32_t (&words)[kOutOfMemoryWords], size_t requested, const void* caller) {
  std::memset(words, 0, sizeof words);
  words[0] = 0x11223344u;
  words[1] = 0x55667788u;
  words[2] = static_cast<uint32_t>(requested);
  words[3] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(caller));
}

}  // namespace

void InstallOutOfMemoryHandler() { std::set_new_handler(OnNewFailure); }

void* MemoryAllocate(size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) ReportOutOfMemory(size);
  return block;
}

void* MemoryReallocate(void* block, size_t size) {
  void* moved = std::realloc(block, size ? size : 1);
  if (!moved) ReportOutOfMemory(size);
  return moved;
}

void MemoryFree(void* block) { std::free(block); }

void* TryReserve(size_t size) { return std::malloc(size ? size : 1); }

void* TryReallocate(void* block, size_t size) { return std::realloc(block, size ? size : 1); }

void FormatOutOfMemoryText(char* out, size_t requested, const uint32_t (&words)[kOutOfMemoryWords]) {
  const unsigned size = static_cast<unsigned>(requested);
  int used = FormatText(out, kOutOfMemoryTextSize,
                        "Out Of Memory.  Make sure the hard drive is not full.\r\nRequested size = %u "
                        "(0x%08X)\r\n\r\nStack contents:",
                        size, size);
  for (int i = 0; i < kOutOfMemoryWords; ++i) {
    const char* lead = i % 8 == 0 ? "\r" : " ";
    used += FormatText(out + used, kOutOfMemoryTextSize - used, "%s%08X", lead,
                       static_cast<unsigned>(words[i]));
  }
}

void ReportOutOfMemory(size_t requested) {
  static char text[kOutOfMemoryTextSize];  // static: nothing may be allocated now
  uint32_t words[kOutOfMemoryWords];
  CollectDiagnosticWords(words, requested, __builtin_return_address(0));
  FormatOutOfMemoryText(text, requested, words);
  FatalError(text);
}
