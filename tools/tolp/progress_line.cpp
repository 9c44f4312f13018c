/*
 * Draws build progress over itself on one terminal line. Show applies the time limits and formats
 * the figures, Print overwrites the earlier text, and Clear blanks it. They share shown_, the
 * length of the text on screen, where 0 means there is no line.
 */
#include "progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace {

constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(200);

std::string Megabytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", bytes / (1 << 20));
  return text;
}

}  // namespace

std::string ProgressText(const BuildFigures& f, double seconds) {
  const double speed = seconds > 0 ? static_cast<double>(f.bytes_in) / seconds : 0;
  return "file " + std::to_string(f.files_read) + " of " + std::to_string(f.files) + ", " +
         Megabytes(static_cast<double>(f.bytes_in)) + " read, " + Megabytes(static_cast<double>(f.bytes_out)) +
         " written, " + Megabytes(speed) + "/s";
}

ProgressLine::ProgressLine(int fd, Clock::time_point start)
    : fd_(fd), terminal_(::isatty(fd) == 1), start_(start), last_(start) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Show(const BuildFigures& figures) {
  if (!terminal_) return;
  const Clock::time_point now = Clock::now();
  // The redraw limit counts only while a line is on screen, so the first Show after a Clear draws
  // at once.
  if (now - start_ < kQuietStart || (shown_ && now - last_ < kRedraw)) return;
  last_ = now;
  Print(ProgressText(figures, std::chrono::duration<double>(now - start_).count()));
}

void ProgressLine::Clear() {
  if (!shown_) return;
  // Printing an empty text writes spaces over the old one; the carriage return below then brings
  // the cursor back.
  Print("");
  const char back = '\r';
  (void)!::write(fd_, &back, 1);
  shown_ = 0;
}

void ProgressLine::Print(const std::string& text) {
  // Back to the line's start, the new text, and spaces over what is left of a longer earlier one.
  std::string line = "\r" + text;
  // If 50 characters were shown and the new text has 47, 3 spaces cover the rest.
  if (text.size() < shown_) line.append(shown_ - text.size(), ' ');
  shown_ = text.size();
  (void)!::write(fd_, line.data(), line.size());
}
