// actions/write_behind_win.h
// Small files written behind the extraction. On Windows NT, a file entry of up to 256 KiB whose contents
// are in memory and that nothing else waits on is handed, with a copy of its bytes, to one of three writer
// threads, and the extraction goes on with the next entry while it is written: each file costs round trips
// to the file system (under Wine, to its server and the kernel), and several files in flight overlap them.
//
// The entries are finished on the installer's thread in their order, each as if it had been written in
// turn: the status line and the log line of a written file come then, and a file whose quick write failed
// (locked, read-only, no room) is written again through WriteInstallFile, with its attempts, its
// replacement at the next restart and its report. The slots are emptied before anything that could see a
// pending file or report out of order: an entry with replacement rules, another folder, the same target
// again, a failure to report, the end of the extraction, and the end of the process (a cancel).
#pragma once

#include <cstdint>

#include "actions/install_target.h"
#include "core/string.h"

struct InstallRun;

constexpr int kWriteBehindSlots = 16;
constexpr int kWriteBehindThreads = 3;
// Larger files are written in turn: they spend their time on their bytes, not on round trips, and the slots
// keep their buffers, so this bounds what the slots hold (4 MiB).
constexpr int64_t kWriteBehindLargest = 256 << 10;

struct PendingWrite {
  InstallTarget target;
  uint8_t* bytes = nullptr;  // a copy of the contents, kept for the slot's next file
  int64_t capacity = 0;
  int64_t size = 0;
  int32_t time[6] = {};
  uint32_t attributes = 0;
  bool written = false;  // set by the writer thread before `done`
  void* done = nullptr;  // event: the writer thread has finished with the slot
};

struct WriteBehind {
  PendingWrite slots[kWriteBehindSlots];
  void* queued = nullptr;   // semaphore: slots handed to the writer threads
  void* threads[kWriteBehindThreads] = {};
  int thread_count = 0;
  volatile long taken = -1;  // the last slot number a writer thread took, counted from the start
  volatile bool stopping = false;
  int first = 0;  // the oldest pending slot
  int pending = 0;
};

// Starts the writer threads on Windows NT; false (and every file is written in turn) when they cannot be had.
bool StartWriteBehind(WriteBehind& w);
// True when the file can be written behind: the threads run, its contents are in memory and small, and
// neither the read-back check nor a deletion waiting for the restart concerns it.
bool CanWriteBehind(const WriteBehind& w, int64_t size, bool in_pieces, const String& path);
// True when a pending write goes to this path or into another folder than `folder`.
bool MustFinishBefore(const WriteBehind& w, const String& path, const String& folder);
// Hands the file to a writer thread, once the oldest pending one is finished when every slot is taken; false,
// with nothing handed over, when its slot cannot hold the bytes.
bool WriteFileBehind(WriteBehind& w, InstallRun& run, const InstallTarget& target, const uint8_t* bytes,
                     int64_t size, const int32_t (&time)[6], uint32_t attributes);
// Finishes every pending write in order.
void FinishWritesBehind(WriteBehind& w, InstallRun& run);
// Finishes every pending write, ends the threads and gives back what they held.
void StopWriteBehind(WriteBehind& w, InstallRun& run);

// A written file's line on the progress dialog, and in the detailed log (ProductFlags bit 20).
void ReportInstalled(InstallRun& run, const InstallTarget& target);
