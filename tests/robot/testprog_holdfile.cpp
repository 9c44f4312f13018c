// A test-only program that holds files open while another program runs, as a program in use does:
//
//   testprog_holdfile.exe [report:PATH] lock:PATH... -- COMMAND LINE
//
//   lock:PATH    opened for reading without sharing: the file can be neither written nor deleted
//   report:PATH  written first: the short (8.3) path of each held file, one a line (CR LF), in the order given
//
// Then it starts COMMAND LINE (the rest of its own command line, as it stands), waits for it, closes the files
// and exits with its exit code: 120 for a bad command line, 121 when a file cannot be held, 122 when the
// program cannot be started, 124 when it has not ended within two minutes.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kWaitMs = 120000;

struct Held {
  std::string path;
  HANDLE handle;
};

// The next word of the command line: a quoted one whole (the quotes dropped), else up to the next blank.
std::string NextWord(const char*& at) {
  while (*at == ' ' || *at == '\t') ++at;
  std::string word;
  bool quoted = false;
  for (; *at; ++at) {
    if (*at == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (*at == ' ' || *at == '\t')) break;
    word += *at;
  }
  return word;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, strlen(prefix), prefix) == 0; }

bool WriteReport(const std::string& report, const std::vector<Held>& held) {
  std::string text;
  for (const Held& file : held) {
    char short_path[MAX_PATH] = {};
    if (GetShortPathNameA(file.path.c_str(), short_path, MAX_PATH) == 0) return false;
    text += short_path;
    text += "\r\n";
  }
  HANDLE out = CreateFileA(report.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool done = WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
  CloseHandle(out);
  return done;
}

DWORD RunAndWait(const char* command_line) {
  std::vector<char> command(command_line, command_line + strlen(command_line) + 1);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return 122;
  }
  DWORD code = 124;
  if (WaitForSingleObject(process.hProcess, kWaitMs) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const char* at = GetCommandLineA();
  NextWord(at);  // the program itself
  std::string report;
  std::vector<Held> held;
  for (;;) {
    const std::string word = NextWord(at);
    if (word.empty()) return 120;
    if (word == "--") break;
    if (StartsWith(word, "report:")) {
      report = word.substr(7);
      continue;
    }
    if (!StartsWith(word, "lock:")) return 120;
    const std::string path = word.substr(5);
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 121;
    held.push_back({path, handle});
  }
  while (*at == ' ' || *at == '\t') ++at;
  if (!report.empty() && !WriteReport(report, held)) return 121;
  const DWORD code = RunAndWait(at);
  for (const Held& file : held) CloseHandle(file.handle);
  return static_cast<int>(code);
}
