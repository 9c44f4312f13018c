/*
 * Passes decoded pieces from a worker thread to a reader through a ring of slots. The semaphore
 * empty starts at the slot count and filled at zero; each side waits on one and releases the
 * other, so a slot has one owner at a time. The thread alone moves fill, the reader alone moves
 * take.
 */
#include "startup/decode_ahead_win.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// Fills the empty slots with decoded pieces until the block ends (or fails), then marks the end.
DWORD WINAPI DecodePieces(void* context) {
  DecodeAhead& d = *static_cast<DecodeAhead*>(context);
  for (;;) {
    WaitForSingleObject(d.empty, INFINITE);
    size_t got = 0;
    const uint8_t* bytes = PeekBlockStream(*d.decoder, d.piece, &got);
    if (got) {
      // The copy must precede the skip, which ends the validity of the peeked pointer.
      std::memcpy(d.slots + size_t(d.fill) * d.piece, bytes, got);
      SkipBlockStream(*d.decoder, got);
    }
    // The count has to be stored before filled is released, since the reader looks at it right
    // after its wait.
    d.counts[d.fill] = got;
    d.fill = (d.fill + 1) % kDecodeAheadSlots;
    ReleaseSemaphore(d.filled, 1, nullptr);
    if (got == 0) return 0;
  }
}

size_t ReadDecodedAhead(void* context, uint8_t* dest, size_t count) {
  DecodeAhead& d = *static_cast<DecodeAhead*>(context);
  size_t done = 0;
  while (done < count && !d.ended) {
    if (!d.holding) {
      WaitForSingleObject(d.filled, INFINITE);
      // A slot may serve several calls, but is waited for once. With 100-byte pieces, two reads of
      // 60 take 60, then 40 plus 20 from the next slot.
      d.holding = true;
      d.taken = 0;
    }
    const size_t have = d.counts[d.take];
    if (have == 0) {
      // Remembered because the thread has exited and another wait would never return.
      d.ended = true;
      break;
    }
    const size_t n = count - done < have - d.taken ? count - done : have - d.taken;
    std::memcpy(dest + done, d.slots + size_t(d.take) * d.piece + d.taken, n);
    done += n;
    d.taken += n;
    if (d.taken < have) continue;
    d.holding = false;
    d.take = (d.take + 1) % kDecodeAheadSlots;
    ReleaseSemaphore(d.empty, 1, nullptr);
  }
  return done;
}

}  // namespace

bool StartDecodeAhead(DecodeAhead& d, BlockStream& decoder, size_t piece) {
  d.decoder = &decoder;
  d.piece = piece;
  d.fill = d.take = 0;
  d.taken = 0;
  d.holding = d.ended = false;
  if (!d.slots) d.slots = static_cast<uint8_t*>(std::malloc(piece * kDecodeAheadSlots));
  if (!d.slots) return false;
  d.filled = CreateSemaphoreA(nullptr, 0, kDecodeAheadSlots, nullptr);
  d.empty = CreateSemaphoreA(nullptr, kDecodeAheadSlots, kDecodeAheadSlots, nullptr);
  DWORD id = 0;
  HANDLE thread = d.filled && d.empty ? CreateThread(nullptr, 0, DecodePieces, &d, 0, &id) : nullptr;
  if (thread) {
    // Closing the handle does not stop the thread, which goes on using d and the decoder.
    CloseHandle(thread);
    return true;
  }
  if (d.filled) CloseHandle(d.filled);
  if (d.empty) CloseHandle(d.empty);
  d.filled = d.empty = nullptr;
  return false;
}

ByteSource DecodeAheadSource(DecodeAhead& d) { return ByteSource{&d, ReadDecodedAhead}; }
