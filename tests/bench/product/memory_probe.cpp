// Tells what Windows' own memory figures mean under Wine: allocates and touches MB megabytes, prints
// GetProcessMemoryInfo's counters for itself before and after, frees the block, prints them again and waits
// a second so that a sampler on the Linux side sees the same process in each state.
//
//   memory_probe MB
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Print(const char* when) {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters)) {
    printf("%s: GetProcessMemoryInfo failed (%lu)\n", when, GetLastError());
    return;
  }
  printf("%s: PrivateUsage %lu PagefileUsage %lu PeakPagefileUsage %lu WorkingSetSize %lu PeakWorkingSetSize %lu\n",
         when, static_cast<unsigned long>(counters.PrivateUsage), static_cast<unsigned long>(counters.PagefileUsage),
         static_cast<unsigned long>(counters.PeakPagefileUsage), static_cast<unsigned long>(counters.WorkingSetSize),
         static_cast<unsigned long>(counters.PeakWorkingSetSize));
  fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? strtoul(argv[1], nullptr, 10) : 100;
  Print("start");
  Sleep(1000);
  const size_t size = megabytes << 20;
  char* block = static_cast<char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!block) {
    printf("VirtualAlloc of %zu MB failed\n", megabytes);
    return 1;
  }
  Print("committed");
  memset(block, 1, size);
  Print("touched");
  Sleep(1000);
  VirtualFree(block, 0, MEM_RELEASE);
  Print("freed");
  Sleep(1000);
  return 0;
}
