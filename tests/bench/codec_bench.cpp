// The block codec, Checksum32 and XorScramble side by side with zlib, LZ4 and memcpy on the same corpus
// (tests/bench/make_corpus), followed by the goals as ratios of this one run.
// Usage: codec_bench [CORPUS_DIR] [benchmark options]; CORPUS_DIR defaults to build/corpus.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "block_encoder.h"
#include "startup/block_codec.h"
#include "startup/block_stream.h"
#include "startup/checksum32.h"
#include "startup/xor_scramble.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Corpus {
  std::string name;
  Bytes data;
  Bytes block;    // our encoder
  Bytes deflate;  // zlib level 9
  Bytes lz4;      // LZ4 HC level 12
};

constexpr int kRepetitions = 5;  // of each speed benchmark; the goals take the best

std::vector<Corpus> g_corpora;
std::map<std::string, double> g_speed;  // benchmark name -> bytes per second
std::map<std::string, double> g_size;   // benchmark name -> compressed size

bool ReadFile(const std::string& path, Bytes* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  std::fclose(f);
  return !out->empty();
}

Bytes Deflate(const Bytes& in) {
  uLongf size = compressBound(in.size());
  Bytes out(size);
  compress2(out.data(), &size, in.data(), in.size(), 9);
  out.resize(size);
  return out;
}

Bytes Lz4Hc(const Bytes& in) {
  Bytes out(LZ4_compressBound(static_cast<int>(in.size())));
  int n = LZ4_compress_HC(reinterpret_cast<const char*>(in.data()), reinterpret_cast<char*>(out.data()),
                          static_cast<int>(in.size()), static_cast<int>(out.size()), 12);
  out.resize(n > 0 ? n : 0);
  return out;
}

void SetBytes(benchmark::State& state, size_t n) { state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n)); }

void BM_Decode(benchmark::State& state, const Corpus* c) {
  // Reused, as the peers reuse their output buffers; decoded once first so that its pages exist, as the
  // peers' zero-filled buffers' do.
  MemoryStream out;
  DecodeBlock(c->block.data(), c->block.size(), &out);
  for (auto _ : state) {
    if (!DecodeBlock(c->block.data(), c->block.size(), &out)) state.SkipWithError("block does not decode");
    benchmark::DoNotOptimize(out.Data());
  }
  SetBytes(state, c->data.size());
}

// The streaming decoder as the installer uses it: the stored block pulled from memory through a
// ByteSource, a 16 MiB window, and the output taken in peeks of `peek` bytes. Opening is part of each
// iteration, as it is of each installation.
struct BlockReader {
  const Bytes* block;
  size_t at;
  static size_t Read(void* context, uint8_t* dest, size_t count) {
    auto* r = static_cast<BlockReader*>(context);
    size_t n = std::min(count, r->block->size() - r->at);
    std::memcpy(dest, r->block->data() + r->at, n);
    r->at += n;
    return n;
  }
};

void BM_StreamDecode(benchmark::State& state, const Corpus* c, size_t peek) {
  const size_t window = size_t(16) << 20;
  BlockStream s;
  for (auto _ : state) {
    BlockReader reader{&c->block, 0};
    if (!OpenBlockStream(s, ByteSource{&reader, &BlockReader::Read}, window, peek)) state.SkipWithError("open");
    size_t got;
    const uint8_t* p;
    while ((p = PeekBlockStream(s, peek, &got)), got > 0) {
      benchmark::DoNotOptimize(p);
      SkipBlockStream(s, got);
    }
    if (!FinishBlockStream(s)) state.SkipWithError("block does not decode");
  }
  // The stream's buffers: window and peek area, and the input chunk.
  state.counters["buffers_MiB"] = double(s.area_end + (size_t(256) << 10)) / double(1 << 20);
  SetBytes(state, c->data.size());
}

void BM_Inflate(benchmark::State& state, const Corpus* c) {
  Bytes out(c->data.size());
  for (auto _ : state) {
    uLongf size = out.size();
    if (uncompress(out.data(), &size, c->deflate.data(), c->deflate.size()) != Z_OK) state.SkipWithError("inflate");
    benchmark::DoNotOptimize(out.data());
  }
  SetBytes(state, c->data.size());
}

void BM_Lz4Decompress(benchmark::State& state, const Corpus* c) {
  Bytes out(c->data.size());
  for (auto _ : state) {
    int n = LZ4_decompress_safe(reinterpret_cast<const char*>(c->lz4.data()), reinterpret_cast<char*>(out.data()),
                                static_cast<int>(c->lz4.size()), static_cast<int>(out.size()));
    if (n != static_cast<int>(out.size())) state.SkipWithError("lz4");
    benchmark::DoNotOptimize(out.data());
  }
  SetBytes(state, c->data.size());
}

void BM_Memcpy(benchmark::State& state, const Corpus* c) {
  Bytes out(c->data.size());
  for (auto _ : state) {
    std::memcpy(out.data(), c->data.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, c->data.size());
}

void BM_Checksum32(benchmark::State& state, const Corpus* c) {
  for (auto _ : state) benchmark::DoNotOptimize(Checksum32(c->data.data(), c->data.size()));
  SetBytes(state, c->data.size());
}

void BM_XorScramble(benchmark::State& state, const Corpus* c) {
  Bytes copy = c->data;
  for (auto _ : state) {
    XorScramble(copy.data(), copy.size(), 0x5A17C3E1u);
    benchmark::ClobberMemory();
  }
  SetBytes(state, c->data.size());
}

void BM_Encode(benchmark::State& state, const Corpus* c) {
  Bytes block;
  for (auto _ : state) EncodeBlock(c->data.data(), c->data.size(), &block);
  state.counters["compressed"] = double(block.size());
  SetBytes(state, c->data.size());
}

void BM_Deflate9(benchmark::State& state, const Corpus* c) {
  Bytes out;
  for (auto _ : state) out = Deflate(c->data);
  state.counters["compressed"] = double(out.size());
  SetBytes(state, c->data.size());
}

void BM_Lz4Hc12(benchmark::State& state, const Corpus* c) {
  Bytes out;
  for (auto _ : state) out = Lz4Hc(c->data);
  state.counters["compressed"] = double(out.size());
  SetBytes(state, c->data.size());
}

// Keeps every run's compressed size and each benchmark's best speed of its repetitions for the goals
// table: the best of several runs is the least disturbed by whatever else the machine does.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type == Run::RT_Aggregate) continue;
      std::string name = r.run_name.function_name;
      auto speed = r.counters.find("bytes_per_second");
      if (speed != r.counters.end()) g_speed[name] = std::max(g_speed[name], double(speed->second));
      auto size = r.counters.find("compressed");
      if (size != r.counters.end()) g_size[name] = size->second;
    }
  }
};

// A ratio of 0 means that one of its benchmarks did not run (filtered out or failed).
void Goal(const char* what, double value, double bound, bool at_least) {
  if (value == 0) return;
  bool met = at_least ? value >= bound : value <= bound;
  std::printf("  %-44s %8.3f  %s %.3f  %s\n", what, value, at_least ? ">=" : "<=", bound, met ? "met" : "MISSED");
}

void PrintGoals() {
  for (const Corpus& c : g_corpora) {
    auto speed = [&](const char* bench) { return g_speed[std::string(bench) + "/" + c.name]; };
    auto size = [&](const char* bench) { return g_size[std::string(bench) + "/" + c.name]; };
    std::printf("\nGoals on %s (%zu bytes):\n", c.name.c_str(), c.data.size());
    auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
    Goal("decode / zlib inflate", ratio(speed("Decode"), speed("Inflate")), 2.0, true);
    Goal("stream decode, 64 KiB peeks / decode", ratio(speed("StreamDecode64K"), speed("Decode")), 0.8, true);
    Goal("stream decode, 1 MiB peeks / decode", ratio(speed("StreamDecode1M"), speed("Decode")), 0.8, true);
    Goal("decode / LZ4 decompress", ratio(speed("Decode"), speed("Lz4Decompress")), 0.5, true);
    Goal("Checksum32 / memcpy", ratio(speed("Checksum32"), speed("Memcpy")), 0.8, true);
    std::printf("  %-44s %8.3f  (no goal)\n", "XorScramble / memcpy", ratio(speed("XorScramble"), speed("Memcpy")));
    Goal("encoded size / lz4 -12 size", ratio(size("Encode"), size("Lz4Hc12")), 1.0, false);
    Goal("encoded size / gzip -9 size", ratio(size("Encode"), size("Deflate9")), 1.12, false);
    std::printf("  sizes: ours %.0f, gzip -9 %.0f, lz4 -12 %.0f\n", size("Encode"), size("Deflate9"), size("Lz4Hc12"));
  }
}

// ---- encoder levels: speed and size of EncodeBlock at each level, on one thread (the streaming
// encoder gives the same blocks; with more threads its speed grows about with their number) ----

void BM_EncodeLevel(benchmark::State& state, const Corpus* c, int level) {
  Bytes block;
  BlockEncoderOptions options = OptionsForLevel(level);
  for (auto _ : state) EncodeBlock(c->data.data(), c->data.size(), &block, options);
  MemoryStream check;
  if (!DecodeBlock(block.data(), block.size(), &check) || check.Size() != c->data.size() ||
      std::memcmp(check.Data(), c->data.data(), c->data.size()) != 0) {
    state.SkipWithError("block does not decode to its input");
  }
  state.counters["compressed"] = double(block.size());
  SetBytes(state, c->data.size());
}

void RegisterEncoderLevels(const Corpus* c) {
  for (int level = kMinLevel; level <= kMaxLevel; ++level) {
    std::string name = "EncodeLevel" + std::to_string(level) + "/" + c->name;
    benchmark::RegisterBenchmark(name.c_str(), [c, level](benchmark::State& state) { BM_EncodeLevel(state, c, level); })
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
  }
}

// ---- end of the encoder levels ----

}  // namespace

int main(int argc, char** argv) {
  std::string dir = "build/corpus";
  if (argc > 1 && argv[1][0] != '-') {
    dir = argv[1];
    for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    --argc;
  }
  for (const char* name : {"dll", "text"}) {
    Corpus c;
    c.name = name;
    if (!ReadFile(dir + "/" + name + ".bin", &c.data)) {
      std::fprintf(stderr, "codec_bench: %s/%s.bin missing; make it with tests/bench/make_corpus\n", dir.c_str(),
                   name);
      return 1;
    }
    EncodeBlock(c.data.data(), c.data.size(), &c.block);
    MemoryStream check;
    if (!DecodeBlock(c.block.data(), c.block.size(), &check) || check.Size() != c.data.size() ||
        std::memcmp(check.Data(), c.data.data(), c.data.size()) != 0) {
      std::fprintf(stderr, "codec_bench: the %s block does not decode to its input\n", name);
      return 1;
    }
    c.deflate = Deflate(c.data);
    c.lz4 = Lz4Hc(c.data);
    g_corpora.push_back(std::move(c));
  }
  using Bench = void (*)(benchmark::State&, const Corpus*);
  for (const Corpus& c : g_corpora) {
    const Corpus* p = &c;
    auto speed = [&](const char* what, Bench bench) {
      benchmark::RegisterBenchmark((std::string(what) + "/" + c.name).c_str(), bench, p)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(kRepetitions);
    };
    auto once = [&](const char* what, Bench bench) {
      benchmark::RegisterBenchmark((std::string(what) + "/" + c.name).c_str(), bench, p)
          ->Unit(benchmark::kSecond)
          ->Iterations(1);
    };
    speed("Decode", BM_Decode);
    for (size_t peek : {size_t(64) << 10, size_t(1) << 20}) {
      std::string name = std::string(peek < (1u << 20) ? "StreamDecode64K/" : "StreamDecode1M/") + c.name;
      auto bench = [p, peek](benchmark::State& state) { BM_StreamDecode(state, p, peek); };
      benchmark::RegisterBenchmark(name.c_str(), bench)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(kRepetitions);
    }
    speed("Inflate", BM_Inflate);
    speed("Lz4Decompress", BM_Lz4Decompress);
    speed("Memcpy", BM_Memcpy);
    speed("Checksum32", BM_Checksum32);
    speed("XorScramble", BM_XorScramble);
    once("Encode", BM_Encode);
    once("Deflate9", BM_Deflate9);
    once("Lz4Hc12", BM_Lz4Hc12);
    RegisterEncoderLevels(p);
  }
  benchmark::Initialize(&argc, argv);
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintGoals();
  benchmark::Shutdown();
  return 0;
}
