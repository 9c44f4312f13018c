// startup/command_line.h
// The installer's command line: atoms, the options they set, the usage text and the program's own path.
//
// An atom is the next run of characters up to a space, CR, LF or tab (leading ones are skipped); a double
// quote opens a quoted section that runs to the next quote not doubled ("" inside stands for one quote) or to
// the end, and is kept in the atom with its two quotes. At most 19 atoms are examined. Options, matched
// ignoring case after the "/" or "-", first matching row wins:
//   A          AutomaticMode
//   D:dir      InstallDir (enclosing quotes removed)
//   N:name     DisplayName (enclosing quotes removed)
//   U...       UninstallMode; ":name" after it gives UninstallKeyName (enclosing quotes removed)
//   R:"prog"   LaunchOnExit: trailing quote removed, each ` becomes "
//   B1:"cmds"  batch addition 1 (likewise B2:, B3:): as R:, then each ~~ becomes CR LF
#pragma once

#include "core/string.h"

struct CommandLineOptions {
  bool automatic_mode = false;
  bool uninstall_mode = false;
  String install_dir;
  String display_name;
  String uninstall_key_name;
  String launch_on_exit;
  String batch_additions[3];
};

// Removes the next atom from remainder and returns it (empty when none is left).
String NextCommandLineAtom(String& remainder);

// Parses the text after the program name into options. On a faulty atom returns false with fault set to the
// first line of the usage message ("Unexpected command line parameter:\n..." or "Illegal command line
// atom:\n..."); the options parsed before it are kept.
bool ParseCommandLine(const char* text, CommandLineOptions& options, String& fault);

// The usage message: text, a blank line, "Usage:" and the option lines, joined by CR LF, with program (the
// file name of the program, without folder) in the usage line.
String UsageText(const char* text, const char* program);

// The installer's own path from the process command line: the first item (quoted or up to a space), with
// ".EXE" appended when its file part has no "." at all.
String InstallSourceFromCommandLine(const char* command_line);
