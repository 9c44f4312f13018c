/*
 * Copies small files into a ring of slots and writes them on worker threads while the installer's
 * thread goes on. WriteFileBehind fills the slot after the last pending one and releases the
 * semaphore once; a worker takes the next slot number, writes the file and sets the slot's event.
 * FinishOldest waits for that event, retries a failed write and moves the ring on, so results are
 * reported in order. From the release until the event is set, the slot's contents belong to the
 * worker.
 */
#include "actions/write_behind_win.h"

#include <windows.h>

#include <cstring>

#include "actions/install_file_writer.h"
#include "actions/restart_files.h"
#include "core/memory.h"
#include "core/path.h"
#include "core/windows_version.h"
#include "startup/install_run.h"
#include "startup/install_script.h"
#include "startup/process_state.h"
#include "ui/progress.h"

namespace {

// Each thread takes the slots in the order they were handed over, writes the file and marks the slot done.
DWORD WINAPI WriteFiles(void* context) {
  WriteBehind& w = *static_cast<WriteBehind*>(context);
  for (;;) {
    WaitForSingleObject(w.queued, INFINITE);
    // StopWriteBehind empties the slots before it sets this, so a thread woken by its extra
    // release leaves no handed-over file unwritten.
    if (w.stopping) return 0;
    // The counter starts at -1, so the first increment gives slot 0 and the seventeenth gives 16 %
    // 16, slot 0 again, in step with the order in which WriteFileBehind fills the slots.
    PendingWrite& slot = w.slots[InterlockedIncrement(&w.taken) % kWriteBehindSlots];
    slot.written = WriteFileAtOnce(slot.target.path, slot.bytes, slot.size, slot.time, slot.attributes);
    SetEvent(slot.done);
  }
}

// The end of the process waits for the files in flight, so that a cancel leaves none half written.
void WaitForWriters(void* context) {
  WriteBehind& w = *static_cast<WriteBehind*>(context);
  for (int i = 0; i < w.pending; ++i)
    WaitForSingleObject(w.slots[(w.first + i) % kWriteBehindSlots].done, INFINITE);
}

void FinishOldest(WriteBehind& w, InstallRun& run) {
  PendingWrite& slot = w.slots[w.first];
  WaitForSingleObject(slot.done, INFINITE);
  if (!slot.written) {
    // The copied bytes are still intact here, because the slot is not free for another file until
    // the ring moves on below.
    FileContents contents = ContentsInMemory(slot.bytes, slot.size);
    slot.written = WriteInstallFile(slot.target.path, contents, slot.time, slot.attributes, false, run.error_report,
                                    run.install_log);
  }
  w.first = (w.first + 1) % kWriteBehindSlots;
  --w.pending;
  if (slot.written) ReportInstalled(run, slot.target);
}

bool HoldBytes(PendingWrite& slot, const uint8_t* bytes, int64_t size) {
  if (size > slot.capacity) {
    void* grown = TryReallocate(slot.bytes, size_t(size));
    if (!grown) return false;
    slot.bytes = static_cast<uint8_t*>(grown);
    slot.capacity = size;
  }
  if (size > 0) std::memcpy(slot.bytes, bytes, size_t(size));
  slot.size = size;
  return true;
}

}  // namespace

bool StartWriteBehind(WriteBehind& w) {
  if (!IsWindowsNT()) return false;
  w.queued = CreateSemaphoreA(nullptr, 0, kWriteBehindSlots, nullptr);
  if (!w.queued) return false;
  for (PendingWrite& slot : w.slots) {
    // Manual reset keeps the event set after a wait, so WaitForWriters and FinishOldest can both
    // wait on the same finished slot.
    slot.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!slot.done) return false;
  }
  for (; w.thread_count < kWriteBehindThreads; ++w.thread_count) {
    DWORD id = 0;
    w.threads[w.thread_count] = CreateThread(nullptr, 0, WriteFiles, &w, 0, &id);
    // One running thread is enough, so a failure here matters only when none was started.
    if (!w.threads[w.thread_count]) break;
  }
  if (w.thread_count == 0) return false;
  Process().BeforeExit = WaitForWriters;
  Process().BeforeExitContext = &w;
  return true;
}

bool CanWriteBehind(const WriteBehind& w, int64_t size, bool in_pieces, const String& path) {
  return w.thread_count > 0 && !in_pieces && size <= kWriteBehindLargest && !ProductFlagSet(kFlagVerifyWrites) &&
         !IsRemovalScheduled(path);
}

// The pending files all lie in one folder: an entry for another one empties the slots first.
bool MustFinishBefore(const WriteBehind& w, const String& path, const String& folder) {
  if (w.pending == 0) return false;
  if (!IsSameFolder(TargetFolderOf(w.slots[w.first].target.path), folder)) return true;
  for (int i = 0; i < w.pending; ++i) {
    if (w.slots[(w.first + i) % kWriteBehindSlots].target.path.EqualsIgnoreCase(path)) return true;
  }
  return false;
}

bool WriteFileBehind(WriteBehind& w, InstallRun& run, const InstallTarget& target, const uint8_t* bytes,
                     int64_t size, const int32_t (&time)[6], uint32_t attributes) {
  if (w.pending == kWriteBehindSlots) FinishOldest(w, run);
  // With first at 14 and 3 pending this is 17 % 16, slot 1.
  PendingWrite& slot = w.slots[(w.first + w.pending) % kWriteBehindSlots];
  if (!HoldBytes(slot, bytes, size)) return false;
  slot.target = target;
  std::memcpy(slot.time, time, sizeof(slot.time));
  slot.attributes = attributes;
  slot.written = false;
  // Must come before the release: a worker could otherwise set the event first, and resetting it
  // then would leave FinishOldest waiting forever.
  ResetEvent(slot.done);
  ++w.pending;
  ReleaseSemaphore(w.queued, 1, nullptr);
  return true;
}

void FinishWritesBehind(WriteBehind& w, InstallRun& run) {
  while (w.pending > 0) FinishOldest(w, run);
}

void StopWriteBehind(WriteBehind& w, InstallRun& run) {
  FinishWritesBehind(w, run);
  if (w.thread_count > 0) {
    w.stopping = true;
    // One count for each thread, so that all of them wake and see the stop flag.
    ReleaseSemaphore(w.queued, w.thread_count, nullptr);
    WaitForMultipleObjects(DWORD(w.thread_count), w.threads, TRUE, INFINITE);
    Process().BeforeExit = nullptr;
    Process().BeforeExitContext = nullptr;
  }
  for (int i = 0; i < w.thread_count; ++i) CloseHandle(w.threads[i]);
  for (PendingWrite& slot : w.slots) {
    if (slot.done) CloseHandle(slot.done);
    MemoryFree(slot.bytes);
    slot = PendingWrite();
  }
  if (w.queued) CloseHandle(w.queued);
  w.queued = nullptr;
  w.thread_count = 0;
}

void ReportInstalled(InstallRun& run, const InstallTarget& target) {
  const String line = target.name + " -> " + target.path;
  SetProgressText(line.c_str());
  if (ProductFlagSet(kFlagDetailedLog)) run.install_log += line + "\r\n";
}
