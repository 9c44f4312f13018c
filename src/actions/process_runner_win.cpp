#include <windows.h>

#include "actions/process_runner.h"
#include "startup/process.h"

namespace {

constexpr DWORD kPollMilliseconds = 75;

// Waits for the process; with pumping, the installer's windows keep being painted meanwhile.
void WaitForProcess(HANDLE process, bool pump_messages) {
  if (!pump_messages) {
    WaitForSingleObject(process, INFINITE);
    return;
  }
  while (WaitForSingleObject(process, 1) == WAIT_TIMEOUT) {
    PumpMessages();
    Sleep(kPollMilliseconds);
  }
}

}  // namespace

bool RunProcess(const String& command_line, unsigned options, const String& folder) {
  if (command_line.IsBlank()) return false;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  if (options & kRunHidden) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
  }
  // CreateProcessA may write into the command line it is given: it gets a copy of its own.
  String line = command_line;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessA(nullptr, line.Data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                      folder.IsEmpty() ? nullptr : folder.c_str(), &startup, &started)) {
    return false;
  }
  if (options & kRunWait) WaitForProcess(started.hProcess, (options & kRunPumpMessages) != 0);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}
