// A test-only program that stands in for another one (the command interpreter, say) and writes down how its
// window was told to start: "FLAGS SHOW" (STARTUPINFO's dwFlags and wShowWindow, in decimal) on one line of
// C:\startinfo.txt. Its own command line is not looked at. Exits with 0, or 1 when the file cannot be written.
#include <windows.h>

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  STARTUPINFOA info = {};
  info.cb = sizeof info;
  GetStartupInfoA(&info);
  FILE* file = std::fopen("C:\\startinfo.txt", "w");
  if (!file) return 1;
  std::fprintf(file, "%lu %u\n", static_cast<unsigned long>(info.dwFlags), static_cast<unsigned>(info.wShowWindow));
  std::fclose(file);
  return 0;
}
