/*
 * Resets the per-pass state and opens the stored or the decoding reader; a second pass keeps what
 * the first recorded.
 */
#include "startup/payload_stream.h"

bool StartPayloadPass(PayloadStream& s, ByteSource source, bool compressed, bool first_pass) {
  s.is_decoded = compressed;
  s.first_pass = false;
  s.next_tail = 0;
  s.contents_left = s.tail_left = 0;
  s.piece_out = 0;
  if (first_pass) {
    s.tails.Clear();
    s.failed_index = -1;
    s.failed_error = 0;
  }
  if (!compressed) return OpenStoredStream(s.stored, source, s.piece);
  return OpenBlockStream(s.decoded, source, s.window, s.piece);
}
