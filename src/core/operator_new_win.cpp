// The program's `new` and `delete` go through the core allocation routines, so that a failing `new` shows
// the out-of-memory report with the size it asked for; the nothrow forms are tentative reservations.
#include <cstddef>
#include <new>

#include "core/memory.h"

void* operator new(size_t size) { return MemoryAllocate(size); }
void* operator new[](size_t size) { return MemoryAllocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return TryReserve(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return TryReserve(size); }
void operator delete(void* block) noexcept { MemoryFree(block); }
void operator delete[](void* block) noexcept { MemoryFree(block); }
void operator delete(void* block, size_t) noexcept { MemoryFree(block); }
void operator delete[](void* block, size_t) noexcept { MemoryFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { MemoryFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { MemoryFree(block); }
