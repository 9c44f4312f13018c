// actions/batch_file.h
// The author's command-interpreter texts, run as TOLPBAT.BAT in a folder: first a SET line for every
// folder variable, then the text; the installer waits for it with its windows painted.
//
// The file, every line ending in CR LF and written in the OEM code page (the interpreters read batch files
// as OEM):
//   @echo off
//   SET InstallDir=<folder>          these two only for a folder that is not empty
//   SET InstallDrive=<D: of folder>
//   SET UninstallDir=...  SharedDir, InstallerFilepath, InstallerDir, InstallerFilename,
//   SET InstallerDrive=E:            (with its colon, unlike %InstallerDrive%)
//   SET SystemDir=...  DeviceDir, MediaDir, FavoritesDir, FavoritesAllDir, FontDir, DesktopDir,
//                      DesktopAllDir, DocumentDir, DocumentAllDir, ProgramsDir, StartMenuDir,
//                      StartMenuAllDir, SMProgramsDir, SMProgramsAllDir, StartupDir, StartupAllDir,
//                      BootDrive, CommonDir, Inetpub, AppDataDir, AppDataAllDir
//   <the text>
#pragma once

#include "actions/folder_variables.h"
#include "core/string.h"

// The setting followed by a line end unless it ends with CR or LF (an empty one gets it too), then the
// command line's additions (/b1:, /b2:, /b3:).
String BatchText(const String& setting, const String& additions);

// Writes, runs and deletes the batch file; nothing for a blank text. quiet (or AutomaticMode) drops the
// PAUSE lines; quiet also hides the console window.
void RunBatch(const String& folder, bool quiet, const String& text);

// Windows. The text in the OEM code page, which both command interpreters read batch files in; ASCII stays
// as it is.
void ConvertToOemCodePage(String& text);

// Pure parts. cmd_syntax chooses the syntax of cmd.exe, the NT command interpreter, over that of
// command.com, which has no "&" operator and no quoted SET form.

// False only for command.com (Windows 9x, or %comspec% naming it); the interpreter may be quoted.
bool UsesCmdSyntax(const String& interpreter);

// The text without its PAUSE lines, each kept line ended by CR LF. A line ends at CR, LF, CR LF, LF CR or
// NUL; it is dropped when, trimmed of white space, without one leading "@" and the blanks after it, it is
// "pause" in any letter case ("pause > nul" stays).
String WithoutPauseLines(const String& text);

// "SET name=value\r\n". A value that holds "&", "|", "<", ">", "^" or "%" would otherwise run commands or lose
// characters: its "%" are doubled and, for cmd.exe, the line becomes SET "name=value". A value that no line
// can carry safely (a line break or NUL; for cmd.exe a '"' among such characters; for command.com, which
// has no quoted form, "|", "<" or ">") is written empty. Ordinary values are written as they are.
String BatchSetLine(const char* name, const String& value, bool cmd_syntax);

// The whole file from the batch's folder, the folder variables' values and the (filtered) text.
String BatchFileContent(const String& folder, String (*value)(FolderVariable), const String& text,
                        bool cmd_syntax);

// interpreter /e:10000 /c "batch". cmd.exe drops the quotes of a /c command that holds one of
// & < > ( ) @ ^ | and would then split it at "&" or a blank, and it expands %name% in it: for such a
// path the command names the batch by its file name alone, which the interpreter finds in its working
// folder, the batch's folder.
String BatchCommandLine(const String& interpreter, const String& batch_path, bool cmd_syntax);
