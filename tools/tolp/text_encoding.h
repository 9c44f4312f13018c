// tools/tolp/text_encoding.h
// A manifest is UTF-8 (TOML requires it); the installer's texts are 8-bit ANSI bytes of a Windows code
// page. Texts are converted when the manifest is read and converted back when `tolp inspect` prints them.
#pragma once

#include <cstddef>
#include <string>

constexpr int kDefaultCodePage = 1252;
// The runtime formats its texts in a 64 KB buffer and Windows 9x edit controls hold 64 KB: no text of an
// installer may be longer.
constexpr size_t kMaxTextBytes = 65535;

// False when the text holds a character the code page lacks, or the code page is unknown.
bool Utf8ToCodePage(const std::string& utf8, int code_page, std::string& out);
// Bytes the code page does not define come out as U+FFFD.
std::string CodePageToUtf8(const std::string& bytes, int code_page);
// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(const std::string& text);
// True when the system knows the code page.
bool IsKnownCodePage(int code_page);
