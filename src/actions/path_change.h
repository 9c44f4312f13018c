// actions/path_change.h
// The installation folder in the PATH: the PATH line of autoexec.bat on Windows 9x, the environment on NT.
#pragma once

#include "core/string.h"

// Adds (or removes) the installation folder; "" on success, else the text for the error report.
String ModifyPath(bool add);
