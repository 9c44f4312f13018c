// core/string.h
// String: the program's one text type. An 8-bit ANSI byte string with an explicit length; it may hold any
// byte, NUL included, and lengths and positions count bytes (int, signed 32-bit).
//
//   - c_str() is never null: an empty String holds no buffer and gives "". When it holds text, the buffer is
//     followed by a NUL byte, so c_str() can be handed to Windows as it is.
//   - Capacity: when a new length is not below the capacity, or more than 512 below it, the buffer is
//     reallocated to length + 33 bytes; a length of 0 frees it. A capacity above 0x3FFFFFFF is fatal
//     ("String overflow (%d)"); an allocation that fails is fatal (out-of-memory report, core/memory.h), except
//     in TrySetLength, which is meant for sizes that come from files and reports failure instead.
//   - Positions out of range and empty texts never fault: operations then do nothing, return -1 or "".
//   - Two comparison modes everywhere: exact (byte for byte) and ignoring case (ASCII A-Z equal a-z only).
//   - Formatting is printf-style (FormatTextV, core/text_format.h) through one 65,536-byte working buffer; a
//     result longer than 65,535 bytes is cut there, nothing is ever written beyond the buffer.
//
//   String name = "Setup";
//   name.AppendFormat(" %d.%02d", 2, 5);                   // "Setup 2.05"
//   int at = name.Find("SETUP", 0, String::kIgnoreCase);   // 0
//   name.Replace(".", ",");                                // "Setup 2,05"
#pragma once

#include <cstdarg>
#include <cstdint>

class String {
 public:
  // Length argument meaning "up to the text's NUL byte".
  static constexpr int kWhole = 0x7FFFFFFF;
  static constexpr int kMaxCapacity = 0x3FFFFFFF;

  // Find options (also accepted by Replace, except kBackward, kAfterMatch and kAnyOf).
  enum FindOption : unsigned {
    kIgnoreCase = 1u << 0,   // ASCII letters match either case
    kWholeWord = 1u << 1,    // the bytes before and after the match must not be word characters
    kHighIsWord = 1u << 2,   // with kWholeWord: bytes 128-255 count as word characters too
    kSkipQuoted = 1u << 3,   // text between double quotes is passed over
    kBackward = 1u << 4,     // the last occurrence that begins at or before the start position
    kAfterMatch = 1u << 5,   // report the position after the match instead of its start
    kAnyOf = 1u << 6,        // the pattern is a set of bytes: find any one of them
  };

  String() = default;
  String(const char* text);  // NOLINT: implicit, so C texts pass wherever a String is taken
  String(const char* text, int max_length);
  String(const String& other);
  String(String&& other) noexcept;
  ~String();
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  String& operator=(const char* text);

  // Access.
  const char* c_str() const { return data_ ? data_ : ""; }
  int Length() const { return length_; }
  int Capacity() const { return capacity_; }
  bool IsEmpty() const { return length_ == 0; }
  // The byte at a position, or 0 outside the text.
  char At(int pos) const { return pos >= 0 && pos < length_ ? data_[pos] : '\0'; }
  char operator[](int pos) const { return At(pos); }
  // Writable bytes [0, Length()), or null when empty; use with SetLength to fill a String from outside.
  char* Data() { return data_; }

  // Sizing. SetLength keeps the bytes that remain, zero-fills new ones and ends the text with NUL.
  void SetLength(int length);
  // As SetLength, but for sizes taken from files: returns false (and changes nothing) when the memory cannot
  // be had or the length is beyond the capacity limit, instead of ending the process.
  bool TrySetLength(int64_t length);
  void Clear() { SetLength(0); }

  // Editing. A C text argument ends at its NUL or after max_length bytes, whichever comes first; the byte
  // forms take exactly n bytes. Every source may lie inside this String itself.
  void Assign(const char* text, int max_length = kWhole);
  void Assign(const String& other) { AssignBytes(other.c_str(), other.length_); }
  void AssignBytes(const char* bytes, int n);
  void Append(const char* text, int max_length = kWhole);
  void Append(const String& other) { AppendBytes(other.c_str(), other.length_); }
  void Append(char c) { AppendBytes(&c, 1); }
  void AppendBytes(const char* bytes, int n);
  void Insert(int pos, const char* text, int max_length = kWhole);
  void Insert(int pos, const String& other) { ReplaceRange(pos, 0, other.c_str(), other.length_); }
  // Replaces the bytes [pos, pos + n) with the given bytes; the range is clipped to the text.
  void ReplaceRange(int pos, int n, const char* bytes, int bytes_length);
  void Remove(int pos, int n) { ReplaceRange(pos, n, "", 0); }
  void RemoveLeft(int n);
  void RemoveRight(int n);
  void RemoveAll(char c);
  // Removes one pair of enclosing double quotes, only when the text both begins and ends with '"'.
  void Unquote();
  void MakeLower();  // ASCII letters only
  void MakeUpper();

  String& operator+=(const char* text) { Append(text); return *this; }
  String& operator+=(const String& other) { Append(other); return *this; }
  String& operator+=(char c) { Append(c); return *this; }

  // Parts of the text, clipped to it.
  String Mid(int pos, int n = kWhole) const;
  String Left(int n) const { return Mid(0, n); }
  String Right(int n) const;

  // White space is space, CR, LF and tab.
  void TrimLeft();
  void TrimRight();
  void Trim();
  bool IsBlank() const;  // length 0 or white space only

  // Comparison. Compare and CompareIgnoreCase look at min(Length(), strlen(text)) + 1 bytes, so texts of
  // different length never compare equal; the result is negative, zero or positive (bytes unsigned).
  int Compare(const char* text) const;
  int CompareIgnoreCase(const char* text) const;
  bool Equals(const String& other) const;  // same length, same bytes
  bool EqualsIgnoreCase(const String& other) const;
  bool BeginsWith(const char* text) const;  // exact
  bool BeginsWithIgnoreCase(const char* text) const;
  bool EndsWith(const char* text) const;    // exact
  bool EndsWithIgnoreCase(const char* text) const;

  // Finding. Find returns the position of the first occurrence at or after start (with kBackward: the last
  // one beginning at or before start; a start beyond the text means the end), or -1 when there is none, the
  // pattern is empty or start is negative.
  int Find(const char* pattern, int start = 0, unsigned options = 0) const;
  int Find(char c, int start = 0) const;
  // The first byte at or after start that is / is not one of the set's bytes; -1 when there is none.
  int FindAnyOf(const char* set, int start = 0) const;
  int FindNotOf(const char* set, int start = 0) const;

  // Replaces occurrences of from by to, left to right and without overlap; the scan resumes after the
  // inserted text, which is never looked at again. The first `skip` occurrences are left as they are, then
  // at most max_count are replaced (1: the first occurrence only). Options: kIgnoreCase, kWholeWord,
  // kHighIsWord, kSkipQuoted. Returns the number of replacements.
  int Replace(const char* from, const char* to, unsigned options = 0, int max_count = kWhole, int skip = 0);

  // Lines. A line break is CR, LF, CR LF or LF CR (a pair counts as one break); a NUL byte also ends a line.
  // TakeFirstLine returns the text before the first break and removes it and the break from this String;
  // without a break it returns the whole text and leaves this String empty.
  String TakeFirstLine();
  void NormalizeLineBreaks();  // every line break becomes CR LF

  // printf-style formatting through the working buffer.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  void AppendFormatV(const char* format, va_list args);

  // The text as a signed 64-bit number (see TextToInt64).
  int64_t ToInt64() const;
  int ToInt() const { return static_cast<int>(ToInt64()); }

 private:
  // Makes room for new_length bytes by the capacity rule and sets the length; contents up to
  // min(old, new) length are kept. The new byte range is left for the caller to fill.
  void Resize(int64_t new_length);
  bool Reallocate(int64_t new_length, bool tentative);

  char* data_ = nullptr;
  int length_ = 0;
  int capacity_ = 0;
};

bool operator==(const String& a, const String& b);
bool operator!=(const String& a, const String& b);
bool operator==(const String& a, const char* b);
bool operator!=(const String& a, const char* b);
bool operator<(const String& a, const String& b);  // by Compare, for sorting
String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);

// Formatting into a new String.
String FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
String FormatStringV(const char* format, va_list args);

// Numbers to text: decimal; a real with `decimals` places ("%.*f"), or when decimals is negative "%.6f" with
// trailing zeros removed, and the decimal point too when nothing remains after it (2.5 -> "2.5", 3 -> "3").
String IntText(int64_t value);
String RealText(double value, int decimals = -1);

// Text to a signed 64-bit number: an optional leading "+" or "-", then decimal digits up to the first
// non-digit; no overflow check (the value wraps). "-12abc" gives -12, "" gives 0, " 5" gives 0.
int64_t TextToInt64(const char* text);

// ASCII helpers shared by the text code.
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline bool IsWhiteSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
