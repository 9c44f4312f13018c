// The program's entry: start-up, then the installation or the uninstallation; every path ends in
// ExitInstaller, so the process exit code is always 1.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  ExitProcess(1);
}
