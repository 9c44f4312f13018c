// ui/message_format.h
// Messages from the archive are printf formats the author wrote. Each use passes fixed arguments (the
// conversions "%s", "%c%d", ...); a text whose conversions do not fit them would read arguments that are
// not there, so such a text is shown as it stands, unformatted.
#pragma once

#include "core/string.h"

// True when the conversions of format are, in order, a leading part of `conversions` ("%s%c%s"): the
// integer conversions (d i u x X o c) stand for one another, "%%" is no conversion; flags, a width and a
// precision are allowed, "*" and length modifiers are not.
bool FormatFits(const char* format, const char* conversions);

// Message n formatted with the arguments when its text fits `conversions`, else the text as it stands.
String FormatMessageText(int n, const char* conversions, ...);
