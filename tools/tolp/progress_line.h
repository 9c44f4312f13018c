// tools/tolp/progress_line.h
// The one updating line a long `tolp build` shows on a terminal: files read, bytes read and written, speed.
// Nothing is shown when standard error is not a terminal (a log, a pipe, a test), nor during the first second.
#pragma once

#include <chrono>
#include <string>

#include "archive_writer.h"

// "file 3 of 10, 12.0 MB read, 4.5 MB written, 6.0 MB/s" (1 MB = 2^20 bytes; the speed is of the bytes read,
// 0 before any time has passed).
std::string ProgressText(const BuildFigures& figures, double seconds);

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;
  // Shows on `fd` only when it is a terminal, from one second after `start` on.
  explicit ProgressLine(int fd, Clock::time_point start = Clock::now());
  ~ProgressLine();  // clears the line
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Redraws the line, at most a few times a second.
  void Show(const BuildFigures& figures);
  // Removes the line, so that what is printed next starts on a clean line.
  void Clear();

 private:
  void Print(const std::string& text);

  int fd_;
  bool terminal_;
  Clock::time_point start_, last_;
  size_t shown_ = 0;  // characters on the line now
};
