#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "block_encoder.h"
#include "block_segment.h"
#include "startup/block_codec.h"
#include "startup/little_endian.h"

namespace {

// All the encoder holds at once stays below this: the input kept, the segments' bit streams and every
// thread's work areas. Fewer threads run when one thread's share would not fit. With the rest of a build
// (the pieces read, the output held before the layout is chosen) a build stays under 256 MB.
constexpr size_t kMemoryBudget = size_t(160) << 20;

}  // namespace

// The input is kept in one buffer: the history the next segments may copy from, then a batch of whole
// segments. A full batch is encoded by all threads at once (each takes the next segment not yet taken),
// its bit streams are joined in order and given to the sink, and the buffer then moves down to keep only
// the history the next batch needs.
struct BlockStreamEncoder::State {
  uint64_t length = 0;
  BlockEncoderOptions options;
  Sink sink;
  size_t segment = 0;        // bytes per segment
  size_t history = 0;        // bytes kept before the next segment
  size_t batch_segments = 0;
  std::vector<uint8_t> buffer;
  uint64_t buffer_start = 0;  // input position of buffer[0]
  size_t filled = 0;          // bytes of buffer holding input
  uint64_t next_segment = 0;  // input position of the first segment not yet encoded
  uint64_t out = 0;
  bool head_written = false;
  bool failed = false;
  bool finished = false;

  std::vector<SegmentBits> bits;  // one per segment of the batch
  BitJoiner joiner;
  std::vector<uint8_t> joined;

  // The batch being encoded and the threads encoding it; the caller's thread is one of them.
  std::unique_ptr<SegmentEncoder> own_encoder;
  std::vector<std::thread> workers;
  std::mutex mutex;
  std::condition_variable start_work, work_done;
  uint64_t generation = 0;    // counts batches; a worker waits for the next one
  size_t batch_count = 0;     // segments in the batch
  uint64_t batch_first = 0;   // input position of its first segment
  std::atomic<size_t> next_job{0};
  size_t jobs_done = 0;
  bool stopping = false;

  uint64_t Taken() const { return buffer_start + filled; }

  void EncodeJobs(SegmentEncoder& encoder) {
    size_t done = 0;
    for (size_t k; (k = next_job.fetch_add(1)) < batch_count; ++done) {
      uint64_t start = batch_first + k * segment;
      size_t count = static_cast<size_t>(std::min<uint64_t>(segment, Taken() - start));
      size_t at = static_cast<size_t>(start - buffer_start);
      encoder.Encode(buffer.data() + at, std::min(at, history), count, &bits[k]);
    }
    std::lock_guard<std::mutex> lock(mutex);
    jobs_done += done;
    if (jobs_done == batch_count) work_done.notify_all();
  }

  void WorkerLoop() {
    SegmentEncoder encoder(options);
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        start_work.wait(lock, [&] { return stopping || generation != seen; });
        if (stopping) return;
        seen = generation;
      }
      EncodeJobs(encoder);
    }
  }

  bool Give(const uint8_t* bytes, size_t count) {
    if (count == 0) return true;
    if (!sink(bytes, count)) {
      failed = true;
      return false;
    }
    out += count;
    return true;
  }

  bool WriteHead() {
    if (head_written) return true;
    head_written = true;
    uint8_t head[kBlockHeaderSize];
    StoreLE32(head, kBlockMagic);
    StoreLE32(head + 4, static_cast<uint32_t>(length));
    return Give(head, sizeof head);
  }

  // Encodes the segments from next_segment up to `end` (input position) and gives their bits to the sink.
  bool EncodeUpTo(uint64_t end) {
    if (!WriteHead()) return false;
    size_t count = static_cast<size_t>((end - next_segment + segment - 1) / segment);
    if (count == 0) return true;
    {
      std::lock_guard<std::mutex> lock(mutex);
      batch_count = count;
      batch_first = next_segment;
      next_job = 0;
      jobs_done = 0;
      ++generation;
    }
    start_work.notify_all();
    EncodeJobs(*own_encoder);
    {
      std::unique_lock<std::mutex> lock(mutex);
      work_done.wait(lock, [&] { return jobs_done == batch_count; });
    }
    next_segment = end;
    joined.clear();
    for (size_t k = 0; k < count; ++k) joiner.Append(bits[k], &joined);
    return Give(joined.data(), joined.size());
  }

  // Drops the input that no later segment can copy from.
  void Slide() {
    uint64_t keep_from = next_segment - std::min<uint64_t>(next_segment, history);
    size_t drop = static_cast<size_t>(keep_from - buffer_start);
    if (drop == 0) return;
    std::memmove(buffer.data(), buffer.data() + drop, filled - drop);
    filled -= drop;
    buffer_start = keep_from;
  }
};

BlockStreamEncoder::BlockStreamEncoder(uint64_t decoded_length, const BlockEncoderOptions& options, unsigned threads,
                                       Sink sink)
    : state_(new State) {
  State& s = *state_;
  s.length = decoded_length;
  s.options = options;
  s.sink = std::move(sink);
  s.segment = SegmentSize(options);
  s.history = SegmentHistory(options);
  if (decoded_length > 0x7FFFFFFFu) s.failed = true;  // the format's length is signed 32-bit
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // Each thread brings two segments to the batch (input and bits) and its own work areas.
  size_t per_thread = SegmentEncoderMemory(options) + 4 * s.segment;
  size_t room = kMemoryBudget > s.history ? kMemoryBudget - s.history : 0;
  size_t fit = std::max<size_t>(1, room / per_thread);
  uint64_t segments = std::max<uint64_t>(1, (decoded_length + s.segment - 1) / s.segment);
  threads = static_cast<unsigned>(std::min<uint64_t>({threads, fit, segments}));
  s.batch_segments = static_cast<size_t>(std::min<uint64_t>(2 * threads, segments));
  s.bits.resize(s.batch_segments);
  size_t input = static_cast<size_t>(std::min<uint64_t>(decoded_length, s.history + s.batch_segments * s.segment));
  s.buffer.resize(input);
  s.own_encoder.reset(new SegmentEncoder(options));
  for (unsigned i = 1; i < threads; ++i) s.workers.emplace_back([&s] { s.WorkerLoop(); });
}

BlockStreamEncoder::~BlockStreamEncoder() {
  State& s = *state_;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stopping = true;
  }
  s.start_work.notify_all();
  for (std::thread& t : s.workers) t.join();
}

bool BlockStreamEncoder::Write(const uint8_t* data, size_t size) {
  State& s = *state_;
  if (s.failed || s.finished) return false;
  if (size > s.length - s.Taken()) return false;
  const size_t batch_bytes = s.batch_segments * s.segment;
  while (size > 0) {
    // Up to the end of the batch; the buffer has room for it.
    size_t take = static_cast<size_t>(std::min<uint64_t>(size, s.next_segment + batch_bytes - s.Taken()));
    std::memcpy(s.buffer.data() + s.filled, data, take);
    s.filled += take;
    data += take;
    size -= take;
    // A batch is encoded once it is whole; the last one, shorter, waits for Finish.
    if (s.Taken() - s.next_segment == batch_bytes && s.Taken() < s.length) {
      if (!s.EncodeUpTo(s.Taken())) return false;
      s.Slide();
    }
  }
  return true;
}

bool BlockStreamEncoder::Finish() {
  State& s = *state_;
  if (s.failed || s.finished || s.Taken() != s.length) return false;
  s.finished = true;
  if (!s.EncodeUpTo(s.length)) return false;
  s.joined.clear();
  s.joiner.Finish(&s.joined);
  return s.Give(s.joined.data(), s.joined.size());
}

uint64_t BlockStreamEncoder::BytesIn() const { return state_->Taken(); }
uint64_t BlockStreamEncoder::BytesOut() const { return state_->out; }
