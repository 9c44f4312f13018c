// The progress line of `tolp build`: its text, and that it is shown on a terminal only.
#include "progress_line.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

TEST(ProgressText, Figures) {
  struct {
    BuildFigures figures;
    double seconds;
    const char* text;
  } cases[] = {
      {{0, 0, 0, 0}, 0, "file 0 of 0, 0.0 MB read, 0.0 MB written, 0.0 MB/s"},
      {{3, 10, 3 << 20, 1 << 19}, 2, "file 3 of 10, 3.0 MB read, 0.5 MB written, 1.5 MB/s"},
      {{340, 340, 1500ull << 20, 1600ull << 20}, 0.5, "file 340 of 340, 1500.0 MB read, 1600.0 MB written, 3000.0 MB/s"},
  };
  for (auto& c : cases) EXPECT_EQ(ProgressText(c.figures, c.seconds), c.text);
}

namespace {

// Everything `reader` gets until nothing more comes for 200 ms: a pseudo-terminal hands what was written on
// to its reader a little later, and in pieces, so one read may find only part of it (or nothing yet).
std::string ReadAll(int reader) {
  std::string text;
  pollfd ready = {reader, POLLIN, 0};
  char buffer[512];
  while (poll(&ready, 1, 200) > 0) {
    const ssize_t n = read(reader, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

// What a ProgressLine, started long enough ago to show, writes to `fd` (read back through `reader`).
std::string Shown(int fd, int reader) {
  {
    ProgressLine line(fd, ProgressLine::Clock::now() - std::chrono::seconds(5));
    line.Show({1, 2, 3 << 20, 1 << 20});
  }
  return ReadAll(reader);
}

// A pseudo-terminal: what is written to `terminal` is read from `master`; -1 in both when none can be had.
struct Terminal {
  int master = -1;
  int terminal = -1;
};

Terminal OpenTerminal() {
  Terminal t;
  t.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0) return Terminal();
  t.terminal = open(ptsname(t.master), O_RDWR | O_NOCTTY);
  return t;
}

}  // namespace

TEST(ProgressLine, OnlyOnATerminal) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_EQ(Shown(ends[1], ends[0]), "");
  close(ends[0]);
  close(ends[1]);

  const Terminal t = OpenTerminal();
  ASSERT_GE(t.terminal, 0);
  const int master = t.master, terminal = t.terminal;
  const std::string shown = Shown(terminal, master);
  EXPECT_NE(shown.find("\rfile 1 of 2, 3.0 MB read, 1.0 MB written"), std::string::npos) << shown;
  EXPECT_EQ(shown.back(), '\r') << "the line is cleared at the end";
  close(terminal);
  close(master);
}

TEST(ProgressLine, QuietDuringTheFirstSecond) {
  const Terminal t = OpenTerminal();
  ASSERT_GE(t.terminal, 0);
  const int master = t.master, terminal = t.terminal;
  {
    ProgressLine line(terminal, ProgressLine::Clock::now() + std::chrono::hours(1));  // not yet a second
    line.Show({1, 2, 3, 4});
  }
  EXPECT_EQ(ReadAll(master), "");
  close(terminal);
  close(master);
}
