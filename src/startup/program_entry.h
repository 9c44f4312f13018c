// startup/program_entry.h
// WinMain's command line as the program's entry point hands it over: the process command line after the
// program name. The name runs to the first blank (a byte from 1 to 32) outside double quotes, each quote
// opening or closing a quoted part, so `"C:\My Setup\setup.exe" /a` and `C:\"My Setup"\setup.exe /a` both
// leave "/a"; the blanks after the name are skipped. Bytes above 127 are part of the name like any other.
#pragma once

const char* WinMainCommandLine(const char* command_line);
