// robot.exe [--log FILE] SCRIPT
//
// Runs the script's steps in order; records every top-level window of other processes as it appears and
// closes; on a failed step records why, ends the program and exits with 2. Exit codes: 0 every step done,
// 2 a step failed, 3 bad arguments or script. The program's own exit code is in the "exit" record.
#include "robot.h"

#include <cstring>

namespace {

bool ReadFileText(const char* path, std::string& text) {
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  fclose(file);
  return true;
}

int Usage(const char* why) {
  fprintf(stderr, "robot: %s\nusage: robot.exe [--log FILE] SCRIPT\n", why);
  return 3;
}

// Ends the program after a failure; the window list shows what was open instead of what the script wanted.
int Failed(Robot& robot, const Step& step) {
  WriteRecord(robot, "fail", "\"line\":" + std::to_string(step.line) + ",\"step\":" + JsonString(step.source) +
                                 ",\"reason\":" + JsonString(robot.failure) +
                                 ",\"open\":" + OpenWindowsList(robot));
  if (robot.running && WaitForSingleObject(robot.program.hProcess, 0) != WAIT_OBJECT_0) {
    TerminateProcess(robot.program.hProcess, 255);
    WaitForSingleObject(robot.program.hProcess, 5000);
    WriteRecord(robot, "killed", "\"pid\":" + std::to_string(robot.program.dwProcessId));
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Robot robot;
  robot.started_at = GetTickCount();
  robot.self_pid = GetCurrentProcessId();
  const char* script_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
      robot.log = fopen(argv[++i], "wb");
      if (!robot.log) return Usage("cannot write the log");
    } else if (!script_path && argv[i][0] != '-') {
      script_path = argv[i];
    } else {
      return Usage("bad argument");
    }
  }
  if (!script_path) return Usage("no script");
  std::string text;
  if (!ReadFileText(script_path, text)) return Usage("cannot read the script");
  Script script = ReadScript(text);
  if (!script.error.empty()) return Usage(script.error.c_str());

  // A script ends by waiting for the program to end, whether or not it says so.
  if (script.steps.empty() || script.steps.back().verb != "exit") {
    Step end;
    end.line = script.steps.empty() ? 0 : script.steps.back().line;
    end.source = end.verb = "exit";
    script.steps.push_back(end);
  }
  for (const Step& step : script.steps) {
    if (!RunStep(robot, step)) return Failed(robot, step);
    char hwnd[24];
    snprintf(hwnd, sizeof hwnd, "0x%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(robot.current)));
    WriteRecord(robot, "step", "\"line\":" + std::to_string(step.line) + ",\"step\":" + JsonString(step.source) +
                                   ",\"hwnd\":" + JsonString(robot.current ? hwnd : ""));
  }
  WriteRecord(robot, "done", "");
  return 0;
}
