// The floor of the installation benchmark: writes the product's files with nothing else around them, the
// least any installer must do. Reads the list file (one line per file: size, FILETIME, relative Windows path)
// and takes each file's bytes in turn from the data blob.
//
//   plain_writer LIST BLOB TARGET [--flush] [--reopen]   write every file below TARGET
//   plain_writer --nothing                                 start and end: the cost of a process
//
// Per file: CreateFile, WriteFile, SetFileTime, CloseHandle (and CreateDirectory for each new folder).
// --reopen sets the times through a second handle after the write; --flush calls FlushFileBuffers before the
// last-write time is set. Together they do what an installer that reopens each file for its times does.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Options {
  bool flush = false;
  bool reopen = false;
};

bool ReadWholeFile(const char* path, std::vector<char>& out) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  out.resize(size + 1);
  DWORD got = 0;
  const bool ok = ReadFile(file, out.data(), size, &got, nullptr) && got == size;
  CloseHandle(file);
  out[size] = 0;
  return ok;
}

// Makes every folder of `path` (a file's path) below the target; `made` remembers the last one made.
void MakeFolders(const char* path, char* made) {
  const char* slash = strrchr(path, '\\');
  if (!slash) return;
  const size_t length = size_t(slash - path);
  if (strlen(made) == length && strncmp(made, path, length) == 0) return;
  char folder[MAX_PATH];
  for (size_t i = 0; i <= length; ++i) {
    if (i == length || path[i] == '\\') {
      memcpy(folder, path, i);
      folder[i] = 0;
      CreateDirectoryA(folder, nullptr);
    }
  }
  memcpy(made, path, length);
  made[length] = 0;
}

bool SetTimes(HANDLE file, const FILETIME& time, const Options& options) {
  if (!options.flush) return SetFileTime(file, &time, &time, &time);
  SetFileTime(file, &time, nullptr, nullptr);
  FlushFileBuffers(file);
  return SetFileTime(file, nullptr, nullptr, &time);
}

bool WriteOne(const char* path, const char* bytes, DWORD size, const FILETIME& time, const Options& options) {
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = size == 0 || (WriteFile(file, bytes, size, &written, nullptr) && written == size);
  if (!options.reopen) ok = SetTimes(file, time, options) && ok;
  CloseHandle(file);
  if (!ok || !options.reopen) return ok;
  file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ok = SetTimes(file, time, options);
  CloseHandle(file);
  return ok;
}

int WriteAll(const char* list_path, const char* blob_path, const char* target, const Options& options) {
  std::vector<char> list;
  if (!ReadWholeFile(list_path, list)) {
    fprintf(stderr, "plain_writer: cannot read %s\n", list_path);
    return 2;
  }
  HANDLE blob = CreateFileA(blob_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (blob == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "plain_writer: cannot open %s\n", blob_path);
    return 2;
  }
  CreateDirectoryA(target, nullptr);
  std::vector<char> buffer;
  char made[MAX_PATH] = "";
  int count = 0;
  for (char* line = list.data(); *line;) {
    char* end = strchr(line, '\n');
    if (end) *end = 0;
    char* tab1 = strchr(line, '\t');
    char* tab2 = tab1 ? strchr(tab1 + 1, '\t') : nullptr;
    if (!tab2) break;
    const DWORD size = strtoul(line, nullptr, 10);
    const unsigned long long ticks = _strtoui64(tab1 + 1, nullptr, 10);
    char* name = tab2 + 1;
    name[strcspn(name, "\r")] = 0;
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s\\%s", target, name);
    if (buffer.size() < size) buffer.resize(size);
    DWORD got = 0;
    if (size && (!ReadFile(blob, buffer.data(), size, &got, nullptr) || got != size)) {
      fprintf(stderr, "plain_writer: the blob ends before %s\n", name);
      return 3;
    }
    FILETIME time = {DWORD(ticks & 0xFFFFFFFF), DWORD(ticks >> 32)};
    MakeFolders(path, made);
    if (!WriteOne(path, buffer.data(), size, time, options)) {
      fprintf(stderr, "plain_writer: cannot write %s (error %lu)\n", path, GetLastError());
      return 4;
    }
    ++count;
    if (!end) break;
    line = end + 1;
  }
  CloseHandle(blob);
  printf("plain_writer: %d files\n", count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--nothing") == 0) return 0;
  Options options;
  int positional = 0;
  const char* args[3] = {};
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--flush") == 0) options.flush = true;
    else if (strcmp(argv[i], "--reopen") == 0) options.reopen = true;
    else if (positional < 3) args[positional++] = argv[i];
  }
  if (positional != 3) {
    fprintf(stderr, "usage: plain_writer LIST BLOB TARGET [--flush] [--reopen] | --nothing\n");
    return 1;
  }
  return WriteAll(args[0], args[1], args[2], options);
}
