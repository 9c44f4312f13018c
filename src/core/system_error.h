// core/system_error.h
// Texts of Windows error codes, as the system words them in the user's language. The text usually ends
// with a line break, which callers trim where it matters.
#pragma once

#include <cstdint>

#include "core/string.h"

String SystemErrorText(uint32_t code);  // code 0 gives ""
String LastErrorText();                 // the text of GetLastError()
// The same without the trailing line break, for texts that put their own line ends around it.
String SystemErrorLine(uint32_t code);
String LastErrorLine();
void ClearLastError();                  // SetLastError(0)
