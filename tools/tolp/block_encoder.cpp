#include "block_encoder.h"

#include <algorithm>

#include "startup/block_codec.h"
#include "startup/little_endian.h"

namespace {

constexpr size_t kChunk = size_t(1) << 16;  // positions parsed together
constexpr uint32_t kRunSearchLimit = 16;    // deeper inside a byte run than this, no copy is searched
constexpr uint32_t kRunChoices = 32;        // byte run lengths tried one by one; longer runs whole only
constexpr uint32_t kCopyChoices = 24;       // copy lengths tried one by one; beyond, class ends only
constexpr uint64_t kInfinite = ~0ull;

enum : uint8_t { kLiteral, kByteRun, kCopy };

// ---- bit costs of the three tokens ----

unsigned BitLength(uint64_t v) { return v ? 64u - static_cast<unsigned>(__builtin_clzll(v)) : 0u; }

// Number of 1 bits in the prefix of VarInt(base, step) for value v.
unsigned VarIntOnes(uint64_t v, unsigned base, unsigned step) {
  unsigned bits = BitLength(v);
  if (bits <= base) return 0;
  unsigned ones = (bits - base + step - 1) / step;
  unsigned most = (32 - base + step - 1) / step;  // the width is capped at 32
  return std::min(ones, most);
}

unsigned VarIntWidth(unsigned ones, unsigned base, unsigned step) { return std::min(base + ones * step, 32u); }

unsigned VarIntCost(uint64_t v, unsigned base, unsigned step) {
  unsigned ones = VarIntOnes(v, base, step);
  return ones + 1 + VarIntWidth(ones, base, step);
}

unsigned LiteralHeaderCost(uint64_t n) { return 1 + VarIntCost(n - 1, 2, 2); }
unsigned ByteRunCost(uint64_t n) { return 2 + 8 + VarIntCost(n - 3, 1, 1); }
unsigned CopyLengthCost(uint64_t n) { return 2 + VarIntCost(n - 4, 2, 1); }
unsigned CopyDistanceCost(uint64_t d) { return VarIntCost(d - 4, 12, 2); }

// Extra bits of one more literal after a run of `run` literals (0: a run begins).
unsigned LiteralStepCost(uint64_t run) {
  if (run == 0) return LiteralHeaderCost(1) + 8;
  return LiteralHeaderCost(run + 1) - LiteralHeaderCost(run) + 8;
}

// The costs the parse looks up at every position, for lengths within one chunk.
struct CostTables {
  std::vector<uint8_t> copy_length;  // CopyLengthCost(n)
  std::vector<uint8_t> class_end;    // 1 where n + 1 costs more than n
  std::vector<uint8_t> literal_step; // LiteralStepCost(run), for runs below the table's size
  uint8_t byte_run[kRunChoices + 1];

  CostTables() : copy_length(kChunk + 2), class_end(kChunk + 2), literal_step(kChunk + 1) {
    for (size_t n = 4; n < copy_length.size(); ++n) copy_length[n] = static_cast<uint8_t>(CopyLengthCost(n));
    for (size_t n = 4; n + 1 < copy_length.size(); ++n) class_end[n] = copy_length[n + 1] != copy_length[n];
    for (size_t r = 0; r < literal_step.size(); ++r) literal_step[r] = static_cast<uint8_t>(LiteralStepCost(r));
    for (uint32_t n = 3; n <= kRunChoices; ++n) byte_run[n] = static_cast<uint8_t>(ByteRunCost(n));
  }
  unsigned LiteralStep(uint64_t run) const {
    return run < literal_step.size() ? literal_step[run] : LiteralStepCost(run);
  }
};

const CostTables& SharedCostTables() {
  static const CostTables tables;
  return tables;
}

// ---- bit writer ----

struct BitWriter {
  std::vector<uint8_t>* out;
  uint64_t acc = 0;
  unsigned filled = 0;

  void Put(uint64_t value, unsigned width) {  // width <= 32
    acc |= value << filled;
    filled += width;
    while (filled >= 8) {
      out->push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      filled -= 8;
    }
  }
  void PutOnes(unsigned count) {
    for (; count > 24; count -= 24) Put(0xFFFFFF, 24);
    Put((1u << count) - 1, count);
  }
  void PutVarInt(uint64_t v, unsigned base, unsigned step) {
    unsigned ones = VarIntOnes(v, base, step);
    PutOnes(ones);
    Put(0, 1);
    Put(v, VarIntWidth(ones, base, step));
  }
  void Finish() {
    if (filled) out->push_back(static_cast<uint8_t>(acc));
    acc = 0;
    filled = 0;
  }
};

// ---- match finder ----

struct Match {
  uint32_t length;
  uint32_t distance;
};

struct MatchFinder {
  const uint8_t* data;
  size_t size;
  unsigned hash_shift;
  size_t window;  // a power of two
  std::vector<int32_t> head;
  std::vector<int32_t> prev;  // ring of window entries: the previous position with the same hash

  MatchFinder(const uint8_t* d, size_t n, unsigned window_log) : data(d), size(n) {
    window = size_t(1) << std::min(window_log, 30u);
    while (window > 4096 && window / 2 >= n) window /= 2;
    unsigned hash_bits = std::min(20u, std::max(12u, BitLength(n)));
    hash_shift = 32 - hash_bits;
    head.assign(size_t(1) << hash_bits, -1);
    prev.assign(window, -1);
  }

  uint32_t Hash(size_t pos) const { return (LoadLE32(data + pos) * 2654435761u) >> hash_shift; }

  void Insert(size_t pos) {
    if (pos + 4 > size) return;
    uint32_t h = Hash(pos);
    prev[pos & (window - 1)] = head[h];
    head[h] = static_cast<int32_t>(pos);
  }

  size_t CommonLength(size_t a, size_t b, size_t limit) const {
    size_t n = 0;
    while (n + 8 <= limit) {
      uint64_t diff = LoadLE64(data + a + n) ^ LoadLE64(data + b + n);
      if (diff) return n + (__builtin_ctzll(diff) >> 3);
      n += 8;
    }
    while (n < limit && data[a + n] == data[b + n]) ++n;
    return n;
  }

  // Appends the copies available at pos, each longer and farther than the one before, none longer than
  // `limit` or than its own distance; then inserts pos. Returns the longest length found (0 when none).
  uint32_t Find(size_t pos, size_t limit, unsigned depth, unsigned nice, std::vector<Match>& found) {
    uint32_t best = 3;
    if (pos + 4 <= size && limit >= 4) {
      int32_t cand = head[Hash(pos)];
      for (; cand >= 0 && depth > 0; --depth) {
        size_t distance = pos - static_cast<size_t>(cand);
        if (distance >= window) break;
        size_t reach = std::min(limit, distance);
        if (distance >= 4 && reach > best && data[cand + best] == data[pos + best]) {
          size_t length = CommonLength(static_cast<size_t>(cand), pos, reach);
          if (length > best) {
            best = static_cast<uint32_t>(length);
            found.push_back({best, static_cast<uint32_t>(distance)});
            if (best >= nice || best == limit) break;
          }
        }
        int32_t next = prev[static_cast<size_t>(cand) & (window - 1)];
        if (next >= cand) break;
        cand = next;
      }
    }
    Insert(pos);
    return best > 3 ? best : 0;
  }
};

// ---- optimal parse of one chunk ----

struct Node {
  uint64_t cost;
  uint32_t length;    // of the token that ends here
  uint32_t distance;  // copies only
  uint32_t run;       // literals in the literal run ending here (0 unless the token is a literal)
  uint8_t kind;
};

struct Token {
  uint8_t kind;
  uint32_t length;
  uint32_t distance;
};

struct Encoder {
  const uint8_t* data;
  size_t size;
  BlockEncoderOptions options;
  MatchFinder finder;
  BitWriter writer;
  const CostTables& costs = SharedCostTables();
  size_t literal_start = 0;  // the pending literal run, written when another token follows
  size_t literal_count = 0;

  std::vector<uint32_t> runs;         // byte run length at each chunk position
  std::vector<uint32_t> match_begin;  // matches of chunk position i: [match_begin[i], match_begin[i + 1])
  std::vector<Match> matches;
  std::vector<Node> nodes;
  std::vector<Token> tokens;

  Encoder(const uint8_t* d, size_t n, const BlockEncoderOptions& o, std::vector<uint8_t>* out)
      : data(d), size(n), options(o), finder(d, n, o.window_log), writer{out} {}

  void MeasureRuns(size_t start, size_t count) {
    runs.assign(count, 1);
    for (size_t i = count - 1; i-- > 0;) {
      if (data[start + i] == data[start + i + 1]) runs[i] = runs[i + 1] + 1;
    }
  }

  void FindMatches(size_t start, size_t count) {
    matches.clear();
    match_begin.assign(count + 1, 0);
    size_t covered = start;  // positions below this lie inside a long copy already found
    for (size_t i = 0; i < count; ++i) {
      size_t pos = start + i;
      match_begin[i] = static_cast<uint32_t>(matches.size());
      if (runs[i] > kRunSearchLimit) continue;
      if (pos < covered) {
        finder.Insert(pos);
        continue;
      }
      uint32_t longest = finder.Find(pos, count - i, options.chain_depth, options.nice_length, matches);
      if (longest >= options.nice_length) covered = pos + longest;
    }
    match_begin[count] = static_cast<uint32_t>(matches.size());
  }

  void Relax(size_t to, uint64_t cost, uint8_t kind, uint32_t length, uint32_t distance, uint32_t run) {
    Node& n = nodes[to];
    if (cost >= n.cost) return;
    n = {cost, length, distance, run, kind};
  }

  void Parse(size_t count) {
    const uint64_t token = options.token_price;
    nodes.assign(count + 1, Node{kInfinite, 0, 0, 0, kLiteral});
    nodes[0].cost = 0;
    nodes[0].run = static_cast<uint32_t>(std::min<size_t>(literal_count, UINT32_MAX));
    for (size_t i = 0; i < count; ++i) {
      uint64_t here = nodes[i].cost;
      uint32_t literals = nodes[i].kind == kLiteral ? nodes[i].run : 0;
      Relax(i + 1, here + costs.LiteralStep(literals) + (literals ? 0 : token), kLiteral, 1, 0, literals + 1);
      uint32_t run = runs[i];
      if (run >= 3) {
        uint32_t tried = std::min(run, kRunChoices);
        for (uint32_t n = 3; n <= tried; ++n) Relax(i + n, here + token + costs.byte_run[n], kByteRun, n, 0, 0);
        if (run > tried) Relax(i + run, here + token + ByteRunCost(run), kByteRun, run, 0, 0);
      }
      uint32_t shorter = 3;
      for (uint32_t m = match_begin[i]; m < match_begin[i + 1]; ++m) {
        const Match& match = matches[m];
        uint64_t base = here + token + CopyDistanceCost(match.distance) +
                        (match.distance >= options.far_copy_distance ? options.far_copy_price : 0);
        for (uint32_t n = shorter + 1; n <= match.length; ++n) {
          // Past the first lengths only the longest of each length class is tried: the positions in
          // between are reached as well by the same copy found again one position later.
          if (n > kCopyChoices && n != match.length && !costs.class_end[n]) continue;
          Relax(i + n, base + costs.copy_length[n], kCopy, n, match.distance, 0);
        }
        shorter = match.length;
      }
    }
  }

  void CollectTokens(size_t count) {
    tokens.clear();
    for (size_t at = count; at > 0;) {
      const Node& n = nodes[at];
      tokens.push_back({n.kind, n.length, n.distance});
      at -= n.length;
    }
    std::reverse(tokens.begin(), tokens.end());
  }

  void FlushLiterals() {
    if (literal_count == 0) return;
    writer.Put(0, 1);
    writer.PutVarInt(literal_count - 1, 2, 2);
    for (size_t i = 0; i < literal_count; ++i) writer.Put(data[literal_start + i], 8);
    literal_count = 0;
  }

  void Emit(const Token& t, size_t pos) {
    if (t.kind == kLiteral) {
      if (literal_count == 0) literal_start = pos;
      ++literal_count;
      return;
    }
    FlushLiterals();
    if (t.kind == kByteRun) {
      writer.Put(3, 2);
      writer.Put(data[pos], 8);
      writer.PutVarInt(t.length - 3, 1, 1);
      return;
    }
    writer.Put(1, 2);
    writer.PutVarInt(t.length - 4, 2, 1);
    writer.PutVarInt(t.distance - 4, 12, 2);
  }

  void Run() {
    for (size_t start = 0; start < size; start += kChunk) {
      size_t count = std::min(kChunk, size - start);
      MeasureRuns(start, count);
      FindMatches(start, count);
      Parse(count);
      CollectTokens(count);
      size_t pos = start;
      for (const Token& t : tokens) {
        Emit(t, pos);
        pos += t.length;
      }
    }
    FlushLiterals();
    writer.Finish();
  }
};

}  // namespace

bool EncodeBlock(const uint8_t* data, size_t size, std::vector<uint8_t>* block, const BlockEncoderOptions& options) {
  if (size > 0x7FFFFFFFu) return false;
  block->assign(kBlockHeaderSize, 0);
  StoreLE32(block->data(), kBlockMagic);
  StoreLE32(block->data() + 4, static_cast<uint32_t>(size));
  if (size == 0) return true;
  block->reserve(kBlockHeaderSize + size / 2);
  Encoder encoder(data, size, options, block);
  encoder.Run();
  return true;
}
