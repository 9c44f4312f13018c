// tools/tolp/signing.cpp
#include "signing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "file_bytes.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A folder only this user can enter (mkdtemp makes it 0700), removed with everything in it.
class PrivateFolder {
 public:
  bool Create(std::string& reason) {
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "tolp-sign-XXXXXX").string();
    if (error) pattern = "/tmp/tolp-sign-XXXXXX";
    if (!mkdtemp(pattern.data())) return reason = SystemReason(errno), false;
    path_ = pattern;
    return true;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  std::string File(const char* name) const { return (fs::path(path_) / name).string(); }

 private:
  std::string path_;
};

// A pipe whose read end becomes osslsigncode's standard input, already holding the password: written before
// the program starts, so the write never meets a closed reader, and without blocking, so a password larger
// than the pipe holds is an error instead of a hang.
bool PasswordPipe(const std::string& text, int& read_end, std::string& reason) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return reason = SystemReason(errno), false;
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  const ssize_t n = text.empty() ? 0 : write(ends[1], text.data(), text.size());
  close(ends[1]);
  if (n != ssize_t(text.size())) {
    close(ends[0]);
    return reason = std::string(kSignPasswordVariable) + " is too long", false;
  }
  read_end = ends[0];
  return true;
}

// Runs osslsigncode with its output in log; the exit status, or -1 with reason set when it did not start.
int RunOsslsigncode(const std::vector<std::string>& arguments, int input, const std::string& log,
                    std::string& reason) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == ENOENT)
    return reason = "osslsigncode was not found; install it (Debian: apt-get install osslsigncode) to sign", -1;
  if (spawned != 0) return reason = "cannot start osslsigncode: " + SystemReason(spawned), -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return reason = "cannot wait for osslsigncode: " + SystemReason(errno), -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// osslsigncode's report on one line: its lines joined, the blank ones left out.
std::string LogText(const std::string& log) {
  std::vector<uint8_t> bytes;
  std::string ignored, text;
  if (!ReadFileBytes(log, bytes, ignored)) return "no report";
  for (uint8_t c : bytes) {
    if (c == '\n' || c == '\r') {
      if (!text.empty() && text.back() != ' ') text += "; ";
    } else {
      text += char(c);
    }
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == ';')) text.pop_back();
  return text.empty() ? "no report" : text;
}

}  // namespace

namespace {

// osslsigncode signs unsigned_path into signed_path, its report in `folder`; false with `error` set.
bool RunSigning(const std::string& pkcs12_path, const std::string& unsigned_path, const std::string& signed_path,
                const PrivateFolder& folder, std::string& error) {
  // osslsigncode refuses an empty password file; without one it opens a PKCS#12 file that has no password.
  const char* variable = std::getenv(kSignPasswordVariable);
  const std::string password = variable ? variable : "";
  std::vector<std::string> arguments{"osslsigncode", "sign", "-pkcs12", pkcs12_path};
  if (!password.empty()) arguments.insert(arguments.end(), {"-readpass", "/dev/stdin"});
  arguments.insert(arguments.end(), {"-h", "sha256", "-in", unsigned_path, "-out", signed_path});
  int input = -1;
  std::string reason;
  if (!PasswordPipe(password, input, reason)) return error = reason, false;
  const int status = RunOsslsigncode(arguments, input, folder.File("report.txt"), reason);
  close(input);
  if (status < 0) return error = reason, false;
  if (status != 0)
    return error = "osslsigncode could not sign the installer (exit " + std::to_string(status) +
                   "): " + LogText(folder.File("report.txt")), false;
  return true;
}

// Puts the bytes osslsigncode wrote on disk: a full disk may show only then.
bool SyncFile(const std::string& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return reason = SystemReason(errno), false;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  if (!synced) reason = SystemReason(errno);
  ::close(fd);
  return synced;
}

}  // namespace

bool SignInstallerFile(const std::string& pkcs12_path, const std::string& path, uint64_t& size, std::string& error) {
  uint64_t ignored = 0;
  std::string reason;
  if (!ReadableFileSize(pkcs12_path, ignored, reason)) return error = "cannot read " + pkcs12_path + ": " + reason, false;
  PrivateFolder folder;
  if (!folder.Create(reason)) return error = "cannot make a temporary folder for signing: " + reason, false;
  // The signed installer is written beside the file under a temporary name and takes its name when complete.
  PendingFile signed_file(path);
  if (!RunSigning(pkcs12_path, path, signed_file.TemporaryPath(), folder, error)) return false;
  uint64_t signed_size = 0;
  if (!ReadableFileSize(signed_file.TemporaryPath(), signed_size, reason))
    return error = "osslsigncode wrote no signed installer: " + reason, false;
  if (!SyncFile(signed_file.TemporaryPath(), reason) || !signed_file.Commit(reason))
    return error = "cannot write " + path + ": " + reason, false;
  size = signed_size;
  return true;
}
