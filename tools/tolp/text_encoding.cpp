// tools/tolp/text_encoding.cpp
#include "text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace {

// Converts with iconv; on a byte sequence the target cannot hold, either fails or writes `replacement`.
bool Convert(const char* from, const char* to, const std::string& in, std::string& out, const char* replacement) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char buffer[256];
  bool ok = true;
  while (src_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    const size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buffer, dst - buffer);
    // iconv has already advanced src and src_left past what it converted, so a full buffer (E2BIG)
    // just means another round with an emptied one.
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    if (!replacement) {
      ok = false;
      break;
    }
    // Also reached for a sequence cut off at the end of the input; stepping one byte at a time
    // guarantees that the loop ends.
    out += replacement;  // skip the byte that has no character
    ++src;
    --src_left;
  }
  iconv_close(cd);
  return ok;
}

std::string CodePageName(int code_page) { return "CP" + std::to_string(code_page); }

}  // namespace

bool Utf8ToCodePage(const std::string& utf8, int code_page, std::string& out) {
  return Convert("UTF-8", CodePageName(code_page).c_str(), utf8, out, nullptr);
}

std::string CodePageToUtf8(const std::string& bytes, int code_page) {
  std::string out;
  // The result can be ignored: given a replacement, Convert fails only when iconv_open does, and
  // the returned text is then empty.
  Convert(CodePageName(code_page).c_str(), "UTF-8", bytes, out, "\xEF\xBF\xBD");
  return out;
}

bool IsValidUtf8(const std::string& text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p++;
    if (c < 0x80) continue;
    int more = 0;
    uint32_t code = 0, least = 0;
    // C0 and C1 could only start overlong forms, and F5 and up only codes above U+10FFFF. E2 82 AC
    // gives 0x2, 0x82, then 0x20AC.
    if (c >= 0xC2 && c <= 0xDF) more = 1, code = c & 0x1F, least = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) more = 2, code = c & 0x0F, least = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) more = 3, code = c & 0x07, least = 0x10000;
    else return false;
    // Must precede the loop below, which reads `more` bytes without checking for the end.
    if (end - p < more) return false;
    for (int i = 0; i < more; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) return false;
      code = code << 6 | (*p & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below 0x800, and ED A0
    // 80 to the surrogate 0xD800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  }
  return true;
}

bool IsKnownCodePage(int code_page) {
  // Opened in the direction Utf8ToCodePage uses; nothing is converted.
  iconv_t cd = iconv_open(CodePageName(code_page).c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}
