// The program's entry point, in place of the C runtime's start-up files: the floating-point unit set as
// they set it, the static constructors, WinMain's arguments, then the end of the process. The runtime
// needs nothing else of that start-up: no argv or environment, no stdio modes, no thread-local data and no
// imported data (so no pseudo-relocations), no signal translation.
#include <windows.h>

#include "startup/program_entry.h"

extern "C" {
// Both come from the linker: the image's first byte, and the constructor table, -1, the constructors in
// link order, 0.
extern IMAGE_DOS_HEADER __ImageBase;
extern void (*__CTOR_LIST__[])();

// Static objects with a destructor register it here. The process always ends with ExitProcess, which
// runs no destructors, and theirs only give back memory and handles, which the system takes back with the
// process; so none is kept.
int atexit(void (*)()) { return 0; }
}

namespace {

// Last to first, as the C runtime runs them.
void RunStaticConstructors() {
  int count = 0;
  while (__CTOR_LIST__[count + 1]) ++count;
  for (int i = count; i > 0; --i) __CTOR_LIST__[i]();
}

}  // namespace

// The stack is aligned to 16 bytes here, as the start-up files did, whatever the loader left.
extern "C" __attribute__((used, externally_visible, noreturn, force_align_arg_pointer)) void WINAPI
ProgramEntry() {
  // The start-up files reset the unit (64-bit precision, round to nearest, every exception masked), and the
  // runtime's real arithmetic (text formatting, the script's comparisons) has always run with that setting.
  __asm__ volatile("fninit");
  RunStaticConstructors();
  STARTUPINFOA startup;
  GetStartupInfoA(&startup);
  const int show = startup.dwFlags & STARTF_USESHOWWINDOW ? startup.wShowWindow : SW_SHOWDEFAULT;
  char* command_line = const_cast<char*>(WinMainCommandLine(GetCommandLineA()));
  ExitProcess(WinMain(reinterpret_cast<HINSTANCE>(&__ImageBase), nullptr, command_line, show));
}
