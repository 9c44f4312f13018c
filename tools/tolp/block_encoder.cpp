#include "block_encoder.h"

#include <algorithm>

#include "block_segment.h"
#include "startup/block_codec.h"
#include "startup/little_endian.h"

namespace {

constexpr size_t kChunk = size_t(1) << 16;  // positions the optimal parse handles together
constexpr uint32_t kRunSearchLimit = 16;    // deeper inside a byte run than this, no copy is searched
constexpr uint32_t kRunChoices = 32;        // byte run lengths tried one by one; longer runs whole only
constexpr uint32_t kCopyChoices = 24;       // copy lengths tried one by one; beyond, class ends only
constexpr uint32_t kCoverInsert = 16;       // a long greedy copy inserts only this many positions at each end
constexpr uint64_t kInfinite = ~0ull;
constexpr size_t kNearHistory = size_t(1) << 20;  // history indexed at every position by the greedy levels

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

// The costs the optimal parse looks up at every position, for lengths within one chunk.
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
  std::vector<uint8_t>* out = nullptr;
  uint64_t acc = 0;
  unsigned filled = 0;  // below 32 between calls

  void Put(uint64_t value, unsigned width) {  // width <= 32, value < 2^width
    acc |= value << filled;
    filled += width;
    if (filled >= 32) {
      uint8_t word[4];
      StoreLE32(word, static_cast<uint32_t>(acc));
      out->insert(out->end(), word, word + 4);
      acc >>= 32;
      filled -= 32;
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
  void PutBytes(const uint8_t* p, size_t n) {
    size_t i = 0;
    for (; i + 4 <= n; i += 4) Put(LoadLE32(p + i), 32);
    for (; i < n; ++i) Put(p[i], 8);
  }
  // Writes what is left and returns the number of bits written since the output was empty.
  uint64_t Finish() {
    uint64_t bits = 8 * uint64_t(out->size()) + filled;
    for (; filled > 0; filled = filled > 8 ? filled - 8 : 0) {
      out->push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
    }
    acc = 0;
    return bits;
  }
};

// ---- match finder ----

struct Match {
  uint32_t length;
  uint32_t distance;
};

// Hash chains over data[0, size): position 0 is the first byte of the history searched. Positions are
// inserted in increasing order, so every chain runs from the newest position to older ones.
struct MatchFinder {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t window = 0;  // copies reach back less than this
  unsigned hash_shift = 0;
  size_t next_insert = 0;  // positions below this are inserted or passed over for good
  std::vector<int32_t> head;
  std::vector<int32_t> prev;  // the previous position with the same hash

  void Reset(const uint8_t* d, size_t n, const BlockEncoderOptions& options) {
    data = d;
    size = n;
    window = size_t(1) << std::min(options.window_log, 24u);
    unsigned hash_bits = std::min(std::clamp(options.hash_log, 12u, 22u), std::max(12u, BitLength(n)));
    hash_shift = 32 - hash_bits;
    head.assign(size_t(1) << hash_bits, -1);
    if (prev.size() < n) prev.resize(n);  // an entry is read only after its position was inserted
    next_insert = 0;
  }

  uint32_t Hash(size_t pos) const { return (LoadLE32(data + pos) * 2654435761u) >> hash_shift; }

  void Insert(size_t pos) {
    if (pos < next_insert || pos + 4 > size) return;
    uint32_t h = Hash(pos);
    prev[pos] = head[h];
    head[h] = static_cast<int32_t>(pos);
    next_insert = pos + 1;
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

  // Calls found(length, distance) for the copies available at pos, each longer and farther than the one
  // before, none longer than `limit` or than its own distance; stops when found returns false.
  template <class Found>
  void Search(size_t pos, size_t limit, unsigned depth, Found&& found) const {
    if (pos + 4 > size || limit < 4) return;
    size_t best = 3;
    for (int32_t cand = head[Hash(pos)]; cand >= 0 && depth > 0; --depth) {
      size_t distance = pos - static_cast<size_t>(cand);
      if (distance >= window) break;
      size_t reach = std::min(limit, distance);
      if (distance >= 4 && reach > best && data[cand + best] == data[pos + best]) {
        size_t length = CommonLength(static_cast<size_t>(cand), pos, reach);
        if (length > best) {
          best = length;
          if (!found(static_cast<uint32_t>(length), static_cast<uint32_t>(distance))) return;
          if (length == limit) return;
        }
      }
      cand = prev[static_cast<size_t>(cand)];
    }
  }

  // Inserts every `stride`-th position of data[from, to) except where it lies deep inside a byte run
  // (such positions only crowd the chains with candidates that a byte run codes better).
  void InsertHistory(size_t from, size_t to, size_t stride) {
    for (size_t pos = from; pos < to; pos += stride) {
      if (pos + 17 <= size && LoadLE64(data + pos) == LoadLE64(data + pos + 1) &&
          LoadLE64(data + pos + 8) == LoadLE64(data + pos + 9)) {
        continue;
      }
      Insert(pos);
    }
  }
};

uint32_t RunLength(const uint8_t* p, size_t limit) {
  uint64_t pattern = 0x0101010101010101ull * p[0];
  size_t n = 1;
  while (n + 8 <= limit) {
    uint64_t diff = LoadLE64(p + n) ^ pattern;
    if (diff) return static_cast<uint32_t>(n + (__builtin_ctzll(diff) >> 3));
    n += 8;
  }
  while (n < limit && p[n] == p[0]) ++n;
  return static_cast<uint32_t>(n);
}

// ---- token output shared by both parses ----

struct TokenWriter {
  const uint8_t* data = nullptr;
  BitWriter writer;
  size_t literal_start = 0;  // the pending literal run, written when another token follows
  size_t literal_count = 0;

  void AddLiterals(size_t pos, size_t count) {
    if (literal_count == 0) literal_start = pos;
    literal_count += count;
  }
  void FlushLiterals() {
    if (literal_count == 0) return;
    writer.Put(0, 1);
    writer.PutVarInt(literal_count - 1, 2, 2);
    writer.PutBytes(data + literal_start, literal_count);
    literal_count = 0;
  }
  void ByteRun(size_t pos, uint32_t length) {
    FlushLiterals();
    writer.Put(3, 2);
    writer.Put(data[pos], 8);
    writer.PutVarInt(length - 3, 1, 1);
  }
  void Copy(uint32_t length, uint32_t distance) {
    FlushLiterals();
    writer.Put(1, 2);
    writer.PutVarInt(length - 4, 2, 1);
    writer.PutVarInt(distance - 4, 12, 2);
  }
};

// ---- optimal parse ----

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

struct OptimalParser {
  const BlockEncoderOptions& options;
  MatchFinder& finder;
  TokenWriter& out;
  const CostTables& costs = SharedCostTables();
  std::vector<uint32_t> runs;         // byte run length at each chunk position
  std::vector<uint32_t> match_begin;  // matches of chunk position i: [match_begin[i], match_begin[i + 1])
  std::vector<Match> matches;
  std::vector<Node> nodes;
  std::vector<Token> tokens;

  OptimalParser(const BlockEncoderOptions& o, MatchFinder& f, TokenWriter& w) : options(o), finder(f), out(w) {}

  void MeasureRuns(size_t start, size_t count) {
    const uint8_t* data = finder.data;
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
      if (pos >= covered) {
        uint32_t longest = 0;
        finder.Search(pos, count - i, options.chain_depth, [&](uint32_t length, uint32_t distance) {
          matches.push_back({length, distance});
          longest = length;
          return length < options.nice_length;
        });
        if (longest >= options.nice_length) covered = pos + longest;
      }
      finder.Insert(pos);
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
    nodes[0].run = static_cast<uint32_t>(std::min<size_t>(out.literal_count, UINT32_MAX));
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

  void EmitTokens(size_t start, size_t count) {
    tokens.clear();
    for (size_t at = count; at > 0;) {
      const Node& n = nodes[at];
      tokens.push_back({n.kind, n.length, n.distance});
      at -= n.length;
    }
    size_t pos = start;
    for (auto t = tokens.rbegin(); t != tokens.rend(); ++t) {
      if (t->kind == kLiteral) out.AddLiterals(pos, 1);
      else if (t->kind == kByteRun) out.ByteRun(pos, t->length);
      else out.Copy(t->length, t->distance);
      pos += t->length;
    }
  }

  void Run(size_t begin, size_t end) {
    for (size_t start = begin; start < end; start += kChunk) {
      size_t count = std::min(kChunk, end - start);
      MeasureRuns(start, count);
      FindMatches(start, count);
      Parse(count);
      EmitTokens(start, count);
    }
  }
};

// ---- greedy parse with look-ahead ----

struct Choice {
  uint8_t kind = kLiteral;
  uint32_t length = 0;
  uint32_t distance = 0;
  int64_t gain = 0;  // bits saved against literals, before the token prices
};

struct GreedyParser {
  const BlockEncoderOptions& options;
  MatchFinder& finder;
  TokenWriter& out;

  int64_t CopyGain(uint32_t length, uint32_t distance) const {
    return int64_t(8) * length - CopyLengthCost(length) - CopyDistanceCost(distance) -
           (distance >= options.far_copy_distance ? options.far_copy_price : 0);
  }

  // The best token at pos (a byte run or the copy saving the most bits); inserts pos.
  Choice Best(size_t pos, size_t left) {
    Choice best;
    const uint8_t* p = finder.data + pos;
    uint32_t run = left >= 3 && p[0] == p[1] && p[0] == p[2] ? RunLength(p, left) : 0;
    if (run >= 3) best = {kByteRun, run, 0, int64_t(8) * run - ByteRunCost(run)};
    if (run > kRunSearchLimit) return best;
    finder.Search(pos, left, options.chain_depth, [&](uint32_t length, uint32_t distance) {
      int64_t gain = CopyGain(length, distance);
      if (gain > best.gain) best = {kCopy, length, distance, gain};
      return length < options.nice_length;
    });
    finder.Insert(pos);
    return best;
  }

  // A token breaking a literal run costs its own price and that of the run begun again after it.
  int64_t Price() const { return int64_t(options.token_price) * (out.literal_count ? 2 : 1); }

  void InsertCovered(size_t from, size_t to) {
    if (to - from <= std::max<size_t>(2 * kCoverInsert, options.nice_length)) {
      for (size_t pos = from; pos < to; ++pos) finder.Insert(pos);
      return;
    }
    for (size_t pos = from; pos < from + kCoverInsert; ++pos) finder.Insert(pos);
    for (size_t pos = to - kCoverInsert; pos < to; ++pos) finder.Insert(pos);
  }

  void Run(size_t begin, size_t end) {
    size_t misses = 0;
    for (size_t pos = begin; pos < end;) {
      Choice c = Best(pos, end - pos);
      if (c.gain <= Price()) {
        size_t step = options.skip_log ? 1 + (misses >> options.skip_log) : 1;
        step = std::min(step, end - pos);
        ++misses;
        out.AddLiterals(pos, step);
        pos += step;
        continue;
      }
      for (unsigned look = 0; look < options.lazy_steps && c.length < options.nice_length && pos + 1 < end; ++look) {
        Choice next = Best(pos + 1, end - pos - 1);
        if (next.gain <= c.gain + 8) break;
        out.AddLiterals(pos, 1);
        ++pos;
        c = next;
      }
      if (c.kind == kByteRun) {
        out.ByteRun(pos, c.length);
      } else {
        out.Copy(c.length, c.distance);
        InsertCovered(pos + 1, pos + c.length);
      }
      pos += c.length;
      misses = 0;
    }
  }
};

}  // namespace

// ---- segments ----

size_t SegmentSize(const BlockEncoderOptions& options) {
  return size_t(1) << std::clamp(options.segment_log, 16u, 26u);
}

size_t SegmentHistory(const BlockEncoderOptions& options) {
  size_t window = (size_t(1) << std::min(options.window_log, 24u)) - 1;
  return std::min<size_t>({options.history_index, window, kMaxCopyDistance});
}

size_t SegmentEncoderMemory(const BlockEncoderOptions& options) {
  size_t span = SegmentHistory(options) + SegmentSize(options);
  size_t heads = size_t(4) << std::clamp(options.hash_log, 12u, 22u);
  size_t parse = options.optimal_parse ? kChunk * (sizeof(Node) + 8 + 8 * options.chain_depth) : 0;
  return heads + 4 * span + parse + SegmentSize(options) + (size_t(1) << 20);
}

struct SegmentEncoder::Work {
  BlockEncoderOptions options;
  MatchFinder finder;
};

SegmentEncoder::SegmentEncoder(const BlockEncoderOptions& options) : work_(new Work) { work_->options = options; }

SegmentEncoder::~SegmentEncoder() = default;

void SegmentEncoder::Encode(const uint8_t* data, size_t history, size_t count, SegmentBits* out) {
  const BlockEncoderOptions& options = work_->options;
  history = std::min(history, SegmentHistory(options));
  MatchFinder& finder = work_->finder;
  finder.Reset(data - history, history + count, options);
  // The greedy levels index the history beyond the last kNearHistory bytes at every 4th position only:
  // a repeat from that far is found at most 3 bytes late, for a quarter of the work.
  size_t far = options.optimal_parse ? 0 : history - std::min(history, kNearHistory);
  finder.InsertHistory(0, far, 4);
  finder.InsertHistory(far, history, 1);
  out->bytes.clear();
  out->bytes.reserve(count + count / 64 + 16);
  TokenWriter tokens;
  tokens.data = finder.data;
  tokens.writer.out = &out->bytes;
  if (options.optimal_parse) {
    OptimalParser parser(options, finder, tokens);
    parser.Run(history, history + count);
  } else {
    GreedyParser parser{options, finder, tokens};
    parser.Run(history, history + count);
  }
  tokens.FlushLiterals();
  out->bits = tokens.writer.Finish();
}

void BitJoiner::Append(const SegmentBits& segment, std::vector<uint8_t>* out) {
  size_t full = static_cast<size_t>(segment.bits / 8);
  unsigned rest = static_cast<unsigned>(segment.bits % 8);
  const uint8_t* bytes = segment.bytes.data();
  if (partial_bits_ == 0) {
    out->insert(out->end(), bytes, bytes + full);
  } else {
    size_t at = out->size();
    out->resize(at + full);
    uint8_t* dst = out->data() + at;
    unsigned shift = partial_bits_;
    uint32_t carry = partial_;
    for (size_t i = 0; i < full; ++i) {
      dst[i] = static_cast<uint8_t>(carry | (uint32_t(bytes[i]) << shift));
      carry = uint32_t(bytes[i]) >> (8 - shift);
    }
    partial_ = static_cast<uint8_t>(carry);
  }
  if (rest == 0) return;
  uint32_t acc = partial_ | (uint32_t(bytes[full] & ((1u << rest) - 1)) << partial_bits_);
  partial_bits_ += rest;
  if (partial_bits_ >= 8) {
    out->push_back(static_cast<uint8_t>(acc));
    acc >>= 8;
    partial_bits_ -= 8;
  }
  partial_ = static_cast<uint8_t>(acc);
}

void BitJoiner::Finish(std::vector<uint8_t>* out) {
  if (partial_bits_) out->push_back(partial_);
  partial_ = 0;
  partial_bits_ = 0;
}

// ---- whole blocks and levels ----

bool EncodeBlock(const uint8_t* data, size_t size, std::vector<uint8_t>* block, const BlockEncoderOptions& options) {
  if (size > 0x7FFFFFFFu) return false;
  block->assign(kBlockHeaderSize, 0);
  StoreLE32(block->data(), kBlockMagic);
  StoreLE32(block->data() + 4, static_cast<uint32_t>(size));
  if (size == 0) return true;
  block->reserve(kBlockHeaderSize + size / 2);
  SegmentEncoder encoder(options);
  SegmentBits bits;
  BitJoiner joiner;
  size_t segment = SegmentSize(options);
  for (size_t start = 0; start < size; start += segment) {
    encoder.Encode(data + start, start, std::min(segment, size - start), &bits);
    joiner.Append(bits, block);
  }
  joiner.Finish(block);
  return true;
}

BlockEncoderOptions OptionsForLevel(int level) {
  level = std::clamp(level, kMinLevel, kMaxLevel);
  BlockEncoderOptions o;
  // Lower prices for decode time than BlockEncoderOptions' own: blocks about a quarter smaller on
  // programs for a slower, still fast, decode (docs/performance.md has the figures).
  o.token_price = level >= 7 ? 20 : 10;
  o.far_copy_price = 16;
  if (level >= 7) {  // the optimal parse
    static const unsigned depth[] = {4, 8, 16};
    static const uint32_t history[] = {4u << 20, 8u << 20, (1u << 24) - 1};
    static const unsigned segment[] = {21, 22, 22};
    o.chain_depth = depth[level - 7];
    o.history_index = history[level - 7];
    o.segment_log = segment[level - 7];
    return o;
  }
  static const unsigned depth[] = {1, 2, 4, 8, 8, 16};
  static const unsigned lazy[] = {0, 0, 1, 1, 1, 2};
  static const unsigned skip[] = {3, 4, 5, 6, 6, 7};
  static const unsigned nice[] = {32, 32, 64, 64, 128, 128};
  static const uint32_t history[] = {256u << 10, 512u << 10, 1u << 20, 2u << 20, 4u << 20, 8u << 20};
  static const unsigned hash[] = {16, 17, 18, 19, 20, 20};
  int i = level - 1;
  o.optimal_parse = false;
  o.chain_depth = depth[i];
  o.lazy_steps = lazy[i];
  o.skip_log = skip[i];
  o.nice_length = nice[i];
  o.history_index = history[i];
  o.hash_log = hash[i];
  o.segment_log = 20;
  return o;
}
