#include "file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

std::string SystemReason(int error_number) { return std::strerror(error_number); }

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& reason) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return reason = SystemReason(errno), false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) reason = SystemReason(errno);
  else if (S_ISDIR(st.st_mode)) ok = false, reason = SystemReason(EISDIR);
  else if (!S_ISREG(st.st_mode)) ok = false, reason = "not a regular file";
  if (ok) out.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[1 << 16];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false, reason = SystemReason(errno);
    if (n <= 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

namespace {

// The temporary name sits in the target's own folder, so the final rename never crosses file systems.
std::string TemporaryNameFor(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + ".tolp-" + std::to_string(::getpid()) + ".tmp";
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes, std::string& reason) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return reason = SystemReason(n < 0 ? errno : ENOSPC), false;
    done += static_cast<size_t>(n);
  }
  // A full disk may show only when the data reaches it.
  if (::fsync(fd) != 0 && errno != EINVAL) return reason = SystemReason(errno), false;
  return true;
}

}  // namespace

PendingFile::PendingFile(std::string path) : path_(std::move(path)), temporary_(TemporaryNameFor(path_)) {}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : path_(std::move(other.path_)), temporary_(std::move(other.temporary_)), committed_(other.committed_) {
  other.committed_ = true;  // the moved-from object no longer owns the temporary file
}

PendingFile::~PendingFile() {
  if (!committed_) ::unlink(temporary_.c_str());
}

bool PendingFile::Write(const std::vector<uint8_t>& bytes, std::string& reason) {
  const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return reason = SystemReason(errno), false;
  const bool written = WriteAll(fd, bytes, reason);
  const bool closed = ::close(fd) == 0;
  if (written && !closed) reason = SystemReason(errno);
  return written && closed;
}

bool PendingFile::Commit(std::string& reason) {
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return reason = SystemReason(errno), false;
  committed_ = true;
  return true;
}
