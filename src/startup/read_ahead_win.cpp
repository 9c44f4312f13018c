/*
 * Passes bytes from a worker thread to a reader through a ring of slots, filled and emptied in the
 * same order. Two semaphores count the empty and the filled slots, so each slot belongs to one
 * side at a time and needs no lock. A slot with count 0 carries the end through the ring. The
 * thread keeps a pointer to the ReadAhead, which must therefore stay in place while it runs.
 */
#include "startup/read_ahead_win.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// Fills the empty slots from the source until it ends, then marks the end.
DWORD WINAPI ReadPieces(void* context) {
  ReadAhead& r = *static_cast<ReadAhead*>(context);
  for (;;) {
    WaitForSingleObject(r.empty, INFINITE);
    const size_t got = r.source.read(r.source.context, r.slots + size_t(r.fill) * r.piece, r.piece);
    r.counts[r.fill] = got;
    r.fill = (r.fill + 1) % kReadAheadSlots;
    // Released only after the bytes and their count are written, since the reader may use the slot
    // from here on.
    ReleaseSemaphore(r.filled, 1, nullptr);
    if (got == 0) return 0;
  }
}

size_t ReadReadAhead(void* context, uint8_t* dest, size_t count) {
  ReadAhead& r = *static_cast<ReadAhead*>(context);
  size_t done = 0;
  while (done < count && !r.ended) {
    if (!r.holding) {
      WaitForSingleObject(r.filled, INFINITE);
      r.holding = true;
      r.taken = 0;
    }
    const size_t have = r.counts[r.take];
    if (have == 0) {
      // Remembered because the thread stops after this slot: another wait on `filled` would never
      // return.
      r.ended = true;
      break;
    }
    // With full slots of 100 bytes, a request for 150 takes 100 from one and 50 from the next,
    // which stays held with taken = 50 for the next call.
    const size_t n = count - done < have - r.taken ? count - done : have - r.taken;
    std::memcpy(dest + done, r.slots + size_t(r.take) * r.piece + r.taken, n);
    done += n;
    r.taken += n;
    if (r.taken < have) continue;
    r.holding = false;
    r.take = (r.take + 1) % kReadAheadSlots;
    ReleaseSemaphore(r.empty, 1, nullptr);
  }
  return done;
}

}  // namespace

bool StartReadAhead(ReadAhead& r, ByteSource source, size_t piece) {
  r.source = source;
  r.piece = piece;
  r.fill = r.take = 0;
  r.taken = 0;
  r.holding = r.ended = false;
  if (!r.slots) r.slots = static_cast<uint8_t*>(std::malloc(piece * kReadAheadSlots));
  if (!r.slots) return false;
  r.filled = CreateSemaphoreA(nullptr, 0, kReadAheadSlots, nullptr);
  // Starts at the full count, as every slot may be filled before anything is read.
  r.empty = CreateSemaphoreA(nullptr, kReadAheadSlots, kReadAheadSlots, nullptr);
  DWORD id = 0;
  HANDLE thread = r.filled && r.empty ? CreateThread(nullptr, 0, ReadPieces, &r, 0, &id) : nullptr;
  if (thread) {
    // Closing the handle does not stop the thread; it ends by itself after marking the end.
    CloseHandle(thread);
    return true;
  }
  if (r.filled) CloseHandle(r.filled);
  if (r.empty) CloseHandle(r.empty);
  r.filled = r.empty = nullptr;
  return false;
}

ByteSource ReadAheadSource(ReadAhead& r) { return ByteSource{&r, ReadReadAhead}; }
