// startup/process_state.h
// The process-wide state of the run: set by the command line at start-up and by the install script, read by
// every later step. One instance, alive for the whole process, reached through Process(). Window handles are
// kept as untyped pointers so that pure code can include this header; Windows code casts them to HWND.
#pragma once

#include <cstdint>

#include "core/string.h"

struct ProcessState {
  String ApplicationName = "Varnobe";  // the program name in core messages
  void* ModuleInstance = nullptr;      // HINSTANCE given to the entry: dialogs and the installer window
  bool AutomaticMode = false;          // no questions, no dialogs, no waits (/a or ProductFlags bit 8)
  bool UninstallMode = false;          // /u: the run is an uninstallation
  String DisplayName;                  // /n:, else the script's DisplayName
  String UninstallKeyName;             // /u:"name", later the script's value
  String LaunchOnExit;                 // /r:"program"
  String BatchAdditions[3];            // /b1:, /b2:, /b3: commands for the pre-, post- and exit batch
  String InstallSource;                // full path of the installer program, from the process command line
  void* InstallerWindow = nullptr;     // the background window, when it exists
  void* ProgressDialog = nullptr;      // the modeless progress dialog, when it exists
  void* ProgressBar = nullptr;         // its progress bar control
  uint32_t StepStartTick = 0;          // set by RecordStepStart
  uint32_t ProgressTextTick = 0;       // when the progress dialog's status line was last shown
  uint32_t ProgressBarTick = 0;        // when the progress bar was last moved
  int ProgressPercent = -1;            // where the progress bar was last moved to
  int ProgressPercentAsked = -1;       // where it was last asked to go, shown or passed over
  String ProgressTextPassed;           // the last status line passed over, when it is not shown yet
  bool ProgressTextBehind = false;     // that line waits to be shown
  uint32_t MessagePollTick = 0;        // when PollMessages last looked at the queue
  void (*BeforeExit)(void*) = nullptr;  // waits for the files other threads still write (write_behind_win.h)
  void* BeforeExitContext = nullptr;
  uint64_t ProductFlags = 0;           // the option word of the run: the install script's, changed by the run
                                       // (bit 14); the uninstall record's in /u
};

ProcessState& Process();

// A bit of the run's flag word (the ProductFlagBit numbers of startup/install_script.h), and setting one
// that the run itself decides.
inline bool ProductFlagSet(int bit) { return (Process().ProductFlags >> bit) & 1u; }
inline void SetProductFlag(int bit) { Process().ProductFlags |= 1ull << bit; }
