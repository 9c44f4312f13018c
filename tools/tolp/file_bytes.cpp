/*
 * Reads regular files and writes output files through POSIX descriptors, turning errno into a text
 * for the caller. The reading side opens files through OpenRegularFile, which refuses folders and
 * devices. PendingFile gathers appended bytes in memory, writes them to a temporary file beside
 * the target and renames that file in Commit. Its calls go Open, Append and Overwrite, Close,
 * Commit; Write covers everything up to Close for a file held whole in memory.
 */
#include "file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

std::string SystemReason(int error_number) { return std::strerror(error_number); }

namespace {

// Opens `path` for reading when it is a regular file; -1 with `reason` set otherwise.
int OpenRegularFile(const std::string& path, uint64_t& size, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return reason = SystemReason(errno), -1;
  // The type and size are asked of the open descriptor, not of the path, so they belong to the
  // very file that is read later even if the path is replaced meanwhile.
  struct stat st {};
  if (::fstat(fd, &st) != 0) reason = SystemReason(errno);
  else if (S_ISDIR(st.st_mode)) reason = SystemReason(EISDIR);
  else if (!S_ISREG(st.st_mode)) reason = "not a regular file";
  else return size = static_cast<uint64_t>(st.st_size), fd;
  ::close(fd);
  return -1;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& reason) {
  out.clear();
  InputFile in;
  if (!in.Open(path, reason)) return false;
  // The size only reserves memory. The loop runs until Read reports 0 bytes, so a file that grew
  // or shrank after opening is still read to its real end.
  out.reserve(static_cast<size_t>(in.Size()));
  uint8_t buffer[1 << 16];
  for (size_t got = 1; got != 0;) {
    // A failure part way empties the output, so the caller never sees half a file.
    if (!in.Read(buffer, sizeof buffer, got, reason)) return out.clear(), false;
    out.insert(out.end(), buffer, buffer + got);
  }
  return true;
}

bool ReadableFileSize(const std::string& path, uint64_t& size, std::string& reason) {
  const int fd = OpenRegularFile(path, size, reason);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool InputFile::Open(const std::string& path, std::string& reason) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = OpenRegularFile(path, size_, reason);
  return fd_ >= 0;
}

bool InputFile::Read(uint8_t* buffer, size_t capacity, size_t& got, std::string& reason) {
  got = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, capacity);
    // A signal may interrupt the call before any byte arrives; that is retried, not reported.
    // Fewer bytes than asked for is a success, so callers go on until got is 0.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return reason = SystemReason(errno), false;
    got = static_cast<size_t>(n);
    return true;
  }
}

bool InputFile::ReadAt(uint64_t offset, uint8_t* dest, size_t count, std::string& reason) const {
  while (count > 0) {
    // pread takes its own offset and leaves the descriptor's position alone. It may deliver less
    // than asked: after 60 of 100 bytes the next turn asks for 40 at offset + 60.
    const ssize_t n = ::pread(fd_, dest, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return reason = SystemReason(errno), false;
    if (n == 0) return reason = "the file ended early", false;
    dest += n, offset += uint64_t(n), count -= size_t(n);
  }
  return true;
}

namespace {

constexpr size_t kWriteBuffer = 1 << 20;

// The temporary name sits in the target's own folder, so the final rename never crosses file systems.
std::string TemporaryNameFor(const std::string& path) {
  // For process 321, "out/setup.exe" gives "out/.setup.exe.tolp-321.tmp"; a path without a slash
  // stays in the current folder.
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + ".tolp-" + std::to_string(::getpid()) + ".tmp";
}

bool WriteAll(int fd, const uint8_t* bytes, size_t count, std::string& reason) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // Writing 0 bytes makes no progress and would loop forever, so it counts as a full disk.
    if (n <= 0) return reason = SystemReason(n < 0 ? errno : ENOSPC), false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAllAt(int fd, uint64_t offset, const uint8_t* bytes, size_t count, std::string& reason) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return reason = SystemReason(n < 0 ? errno : ENOSPC), false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// The temporary name is built from path_, since the parameter has been moved from; path_ must stay
// declared before temporary_ for this.
PendingFile::PendingFile(std::string path) : path_(std::move(path)), temporary_(TemporaryNameFor(path_)) {}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      committed_(other.committed_),
      fd_(other.fd_),
      size_(other.size_),
      buffer_(std::move(other.buffer_)) {
  other.committed_ = true;  // the moved-from object no longer owns the temporary file
  // Otherwise the moved-from object's destructor would close the descriptor its new owner still
  // uses.
  other.fd_ = -1;
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temporary_.c_str());
}

bool PendingFile::Write(const std::vector<uint8_t>& bytes, std::string& reason) {
  if (!Open(reason)) return false;
  if (!bytes.empty() && !Append(bytes.data(), bytes.size(), reason)) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return Close(reason);
}

bool PendingFile::Open(std::string& reason) {
  if (fd_ >= 0) ::close(fd_);
  buffer_.clear();
  size_ = 0;
  fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return reason = SystemReason(errno), false;
  return true;
}

bool PendingFile::Flush(std::string& reason) {
  if (buffer_.empty()) return true;
  const bool ok = WriteAll(fd_, buffer_.data(), buffer_.size(), reason);
  // Emptied even after a failed write, so that a later Flush cannot write the part that did get
  // through a second time.
  buffer_.clear();
  return ok;
}

bool PendingFile::Append(const uint8_t* bytes, size_t count, std::string& reason) {
  if (fd_ < 0) return reason = SystemReason(EBADF), false;
  // Size counts bytes still in the buffer as well, and the range check in Overwrite relies on
  // that.
  size_ += count;
  // Small pieces are gathered; a large one goes straight to the file.
  if (buffer_.size() + count <= kWriteBuffer) {
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    return true;
  }
  // Gathered bytes go out first to keep the order. With 1,000,000 bytes waiting, a piece of
  // 100,000 exceeds 1,048,576, so the buffer is written and the piece starts a new one.
  if (!Flush(reason)) return false;
  if (count >= kWriteBuffer) return WriteAll(fd_, bytes, count, reason);
  buffer_.reserve(kWriteBuffer);
  buffer_.insert(buffer_.end(), bytes, bytes + count);
  return true;
}

bool PendingFile::Overwrite(uint64_t offset, const uint8_t* bytes, size_t count, std::string& reason) {
  if (fd_ < 0) return reason = SystemReason(EBADF), false;
  // The offset is tested first so that the subtraction cannot wrap. With 100 bytes appended, 10
  // bytes at offset 90 fit and 11 do not; the file never grows here.
  if (offset > size_ || count > size_ - offset) return reason = SystemReason(EINVAL), false;
  // Without the flush, bytes still in the buffer would later be written over the new ones.
  return Flush(reason) && WriteAllAt(fd_, offset, bytes, count, reason);
}

bool PendingFile::Close(std::string& reason) {
  if (fd_ < 0) return reason = SystemReason(EBADF), false;
  bool ok = Flush(reason);
  // A full disk may show only when the data reaches it.
  if (ok && ::fsync(fd_) != 0 && errno != EINVAL) ok = false, reason = SystemReason(errno);
  // The descriptor is closed whatever happened before, and the reason of the first failure is
  // kept.
  const bool closed = ::close(fd_) == 0;
  if (ok && !closed) ok = false, reason = SystemReason(errno);
  fd_ = -1;
  return ok;
}

bool PendingFile::Commit(std::string& reason) {
  // Call this only after Close has returned true, which is not checked here. If the rename fails,
  // committed_ stays false and the destructor removes the temporary file.
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return reason = SystemReason(errno), false;
  committed_ = true;
  return true;
}
