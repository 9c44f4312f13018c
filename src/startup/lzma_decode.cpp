// startup/lzma_decode.cpp
// A compact raw LZMA decoder, written for size: it is stored unpacked in front of the packed runtime.
#include "startup/lzma_decode.h"

namespace {

// Where each group of probabilities lives in the caller's slots (as slot indices). A bit tree of n bits
// uses the slots 1 .. 2^n - 1 of its group.
constexpr unsigned kStates = 12;
constexpr unsigned kIsMatch = 0;                         // [state][pos state]
constexpr unsigned kIsRep = kIsMatch + (kStates << 4);   // [state]
constexpr unsigned kIsRepG0 = kIsRep + kStates;
constexpr unsigned kIsRepG1 = kIsRepG0 + kStates;
constexpr unsigned kIsRepG2 = kIsRepG1 + kStates;
constexpr unsigned kIsRep0Long = kIsRepG2 + kStates;     // [state][pos state]
constexpr unsigned kDistSlot = kIsRep0Long + (kStates << 4);  // [length state][6-bit tree]
constexpr unsigned kDistSpecial = kDistSlot + (4 << 6);  // reverse trees of distance slots 4..13
constexpr unsigned kAlign = kDistSpecial + 114;          // reverse 4-bit tree
constexpr unsigned kMatchLen = kAlign + 16;
constexpr unsigned kRepLen = kMatchLen + 514;
constexpr unsigned kLiteral = kRepLen + 514;             // [literal state][0x300]
// A length coder: choice, choice 2, low [pos state][3-bit tree], mid [pos state][3-bit tree], high
// (an 8-bit tree).
constexpr unsigned kLenChoice2 = 1;
constexpr unsigned kLenLow = 2;
constexpr unsigned kLenMid = kLenLow + (16 << 3);
constexpr unsigned kLenHigh = kLenMid + (16 << 3);

constexpr unsigned kProbInit = 1024;  // one half, in 11 bits

struct RangeDecoder {
  const uint8_t* in;
  const uint8_t* end;
  uint32_t range;
  uint32_t code;
  uint16_t* probs;
  bool ran_out;  // a byte past the end was wanted: it read as 0 and the decode fails
};

uint8_t NextByte(RangeDecoder* rc) {
  if (rc->in == rc->end) {
    rc->ran_out = true;
    return 0;
  }
  return *rc->in++;
}

// Normalises before a bit rather than after it, so that no byte is read beyond the last bit needed.
void Normalize(RangeDecoder* rc) {
  if (rc->range >= (1u << 24)) return;
  rc->range <<= 8;
  rc->code = (rc->code << 8) | NextByte(rc);
}

// One bit coded with the probability in slot `index`, which then moves towards the bit read.
unsigned DecodeBit(RangeDecoder* rc, unsigned index) {
  Normalize(rc);
  uint16_t* prob = rc->probs + index;
  uint32_t bound = (rc->range >> 11) * *prob;
  if (rc->code < bound) {
    rc->range = bound;
    *prob = static_cast<uint16_t>(*prob + ((2048 - *prob) >> 5));
    return 0;
  }
  rc->range -= bound;
  rc->code -= bound;
  *prob = static_cast<uint16_t>(*prob - (*prob >> 5));
  return 1;
}

// A bit tree of `bits` bits, most significant bit first.
unsigned DecodeTree(RangeDecoder* rc, unsigned group, unsigned bits) {
  unsigned m = 1;
  for (unsigned i = 0; i < bits; ++i) m = (m << 1) | DecodeBit(rc, group + m);
  return m - (1u << bits);
}

// A bit tree of `bits` bits, least significant bit first.
unsigned DecodeReverseTree(RangeDecoder* rc, unsigned group, unsigned bits) {
  unsigned m = 1;
  unsigned value = 0;
  for (unsigned i = 0; i < bits; ++i) {
    unsigned bit = DecodeBit(rc, group + m);
    m = (m << 1) | bit;
    value |= bit << i;
  }
  return value;
}

// A match length minus 2 (0..271).
unsigned DecodeLength(RangeDecoder* rc, unsigned group, unsigned pos_state) {
  if (!DecodeBit(rc, group)) return DecodeTree(rc, group + kLenLow + (pos_state << 3), 3);
  if (!DecodeBit(rc, group + kLenChoice2)) return 8 + DecodeTree(rc, group + kLenMid + (pos_state << 3), 3);
  return 16 + DecodeTree(rc, group + kLenHigh, 8);
}

// A match distance minus 1; 0xFFFFFFFF is the end marker.
uint32_t DecodeDistance(RangeDecoder* rc, unsigned length) {
  unsigned length_state = length < 3 ? length : 3;
  unsigned slot = DecodeTree(rc, kDistSlot + (length_state << 6), 6);
  if (slot < 4) return slot;
  unsigned count = (slot >> 1) - 1;
  uint32_t distance = (2u | (slot & 1)) << count;
  if (slot < 14) return distance + DecodeReverseTree(rc, kDistSpecial - 1 + distance - slot, count);
  uint32_t direct = 0;
  for (count -= 4; count; --count) {  // bits of probability one half, most significant first
    Normalize(rc);
    rc->range >>= 1;
    direct <<= 1;
    if (rc->code >= rc->range) {
      rc->code -= rc->range;
      direct |= 1;
    }
  }
  return distance + (direct << 4) + DecodeReverseTree(rc, kAlign, 4);
}

}  // namespace

size_t LzmaProbCount(unsigned properties) {
  unsigned lc = properties % 9;
  unsigned lp = properties / 9 % 5;
  return kLiteral + (size_t(0x300) << (lc + lp));
}

bool DecodeLzma(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size, unsigned properties,
                uint16_t* probs) {
  if (properties >= 225) return false;
  unsigned lc = properties % 9;
  unsigned lp_mask = (1u << (properties / 9 % 5)) - 1;
  unsigned pb_mask = (1u << (properties / 45)) - 1;
  if (out_size == 0) return true;
  for (size_t i = 0, n = LzmaProbCount(properties); i < n; ++i) probs[i] = kProbInit;

  RangeDecoder rc = {in, in + in_size, 0xFFFFFFFFu, 0, probs, false};
  for (int i = 0; i < 5; ++i) rc.code = (rc.code << 8) | NextByte(&rc);  // the first byte shifts out

  // The state: 0..6 after a literal, 7..11 after a match or rep; rep holds the last four distances minus 1,
  // the latest first.
  unsigned state = 0;
  uint32_t rep[4] = {0, 0, 0, 0};
  size_t pos = 0;
  for (;;) {
    if (rc.ran_out) return false;
    if (pos >= out_size) return true;
    unsigned low_pos = static_cast<unsigned>(pos);  // only its low bits choose probabilities
    unsigned pos_state = low_pos & pb_mask;
    if (!DecodeBit(&rc, kIsMatch + (state << 4) + pos_state)) {
      unsigned previous = pos ? out[pos - 1] : 0;
      unsigned literal = kLiteral + 0x300 * (((low_pos & lp_mask) << lc) + (previous >> (8 - lc)));
      // After a match the literal is coded against the byte at rep[0] until the first bit that differs.
      unsigned match_offset = state < 7 ? 0 : 0x100;
      unsigned match_byte = match_offset ? out[pos - rep[0] - 1] : 0;
      unsigned symbol = 1;
      do {
        match_byte <<= 1;
        unsigned match_bit = match_byte & match_offset;
        unsigned bit = DecodeBit(&rc, literal + match_offset + match_bit + symbol);
        symbol = (symbol << 1) | bit;
        if (match_bit != bit << 8) match_offset = 0;
      } while (symbol < 0x100);
      out[pos++] = static_cast<uint8_t>(symbol);
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    unsigned length;
    unsigned which = 0;  // the entry of rep that a rep reuses; it moves to the front
    uint32_t distance;
    if (DecodeBit(&rc, kIsRep + state)) {
      if (!DecodeBit(&rc, kIsRepG0 + state)) {
        if (!DecodeBit(&rc, kIsRep0Long + (state << 4) + pos_state)) {  // one byte at rep[0]
          state = state < 7 ? 9 : 11;
          length = 1;
          goto copy;
        }
      } else {
        which = 1;
        if (DecodeBit(&rc, kIsRepG1 + state)) which = 2 + DecodeBit(&rc, kIsRepG2 + state);
      }
      distance = rep[which];
      length = DecodeLength(&rc, kRepLen, pos_state) + 2;
      state = state < 7 ? 8 : 11;
    } else {
      length = DecodeLength(&rc, kMatchLen, pos_state);
      distance = DecodeDistance(&rc, length);
      if (distance == 0xFFFFFFFFu) return false;  // the end marker, before out_size bytes
      length += 2;
      which = 3;
      state = state < 7 ? 7 : 10;
    }
    for (; which; --which) rep[which] = rep[which - 1];
    rep[0] = distance;
  copy:
    if (rep[0] >= pos) return false;  // before the start of the output
    do {
      out[pos] = out[pos - rep[0] - 1];
      ++pos;
    } while (--length && pos < out_size);
  }
}
