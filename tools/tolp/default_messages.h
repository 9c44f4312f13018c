// tools/tolp/default_messages.h
// The English texts built into the builder for every message number the runtime shows, with the printf
// conversions the runtime passes along with each. An author's manifest overrides any of them in any
// language; an override may use those conversions (or a leading part of them) in the same order, since the
// runtime formats the text with exactly those arguments.
#pragma once

#include <string>

// Message numbers 0 to 76 exist; numbers the runtime never shows have an empty default.
constexpr int kMessageCount = 77;

struct MessageDefault {
  const char* arguments;  // the conversions the runtime supplies, in order, e.g. "%s%c%s"; "" for none
  const char* text;       // the English default
};

// The default of message n (0 <= n < kMessageCount).
const MessageDefault& DefaultMessage(int n);

// The printf conversions found in a text, in order, as "%d%s"; "%%" is not a conversion. Flags, width and
// precision are dropped, so "%-10s" gives "%s". Fails (returns false) on a conversion the runtime cannot
// supply safely, such as "%n", "%*d" or a lone "%" at the end.
bool FormatConversions(const std::string& text, std::string& conversions);

// Empty when the text is a valid override of message n, else the reason.
std::string CheckMessageOverride(int n, const std::string& text);
