/*
 * Stores text in one owned heap buffer and routes inserts, appends and assignments through
 * ReplaceRange, which clips the range, copes with a source inside the same buffer and moves the
 * tail. Resize and TrySetLength decide when Reallocate is called, and both put the NUL back after
 * the last byte. An empty String has a null buffer, so the loops rely on length_ being 0 then.
 * Replace and NormalizeLineBreaks run over the text twice, first to size a new String and then to
 * fill it, and move it into this one.
 */
#include "core/string.h"

#include <cstring>
#include <utility>

#include "core/fatal.h"
#include "core/memory.h"

namespace {

// Extra bytes in a new buffer, one of them for the NUL: a length of 10 gets 43 bytes and can grow
// to 42 in place.
constexpr int kSlack = 33;
// A buffer made for 1000 bytes has capacity 1033 and is kept until the length falls below 521.
constexpr int kShrinkMargin = 512;
int TextLength(const char* text, int max_length) {
  if (!text || max_length <= 0) return 0;
  const void* end = std::memchr(text, '\0', static_cast<size_t>(max_length));
  return end ? static_cast<int>(static_cast<const char*>(end) - text) : max_length;
}

int CStrLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

bool IsWordByte(char c, bool high_is_word) {
  const unsigned char b = static_cast<unsigned char>(c);
  if (b >= 128) return high_is_word;
  return IsAsciiLetter(c) || IsDigit(c) || c == '_';
}

bool BytesEqual(const char* a, const char* b, int n, bool ignore_case) {
  if (!ignore_case) return std::memcmp(a, b, static_cast<size_t>(n)) == 0;
  for (int i = 0; i < n; ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Bytes are ordered unsigned, so 0xE4 sorts after 'z' even where char is signed. Compare passes
// one byte more than the shorter text, which takes in its NUL: "ab" against "abc" differs at the
// third byte, 0 against 'c', and gives -1.
int CompareBytes(const char* a, const char* b, int n, bool ignore_case) {
  for (int i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(ignore_case ? LowerAscii(a[i]) : a[i]);
    unsigned char y = static_cast<unsigned char>(ignore_case ? LowerAscii(b[i]) : b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool InSet(const char* set, int set_length, char c, bool ignore_case) {
  for (int i = 0; i < set_length; ++i)
    if (ignore_case ? LowerAscii(set[i]) == LowerAscii(c) : set[i] == c) return true;
  return false;
}

// Returns how many bytes the break at pos takes, 0 for none. Two different break characters in a
// row are one break, two equal ones are two: "\r\n" gives 2, "\n\n" gives 1 at each byte. A NUL
// counts here, so a caller that keeps NULs tests for it first.
int LineBreakLength(const char* text, int pos, int length) {
  const char c = text[pos];
  if (c == '\0') return 1;
  if (c != '\r' && c != '\n') return 0;
  if (pos + 1 < length && (text[pos + 1] == '\r' || text[pos + 1] == '\n') && text[pos + 1] != c) return 2;
  return 1;
}

}  // namespace

String::String(const char* text) { Assign(text); }
String::String(const char* text, int max_length) { Assign(text, max_length); }
String::String(const String& other) { Assign(other); }

String::String(String&& other) noexcept : data_(other.data_), length_(other.length_), capacity_(other.capacity_) {
  other.data_ = nullptr;
  other.length_ = other.capacity_ = 0;
}

String::~String() { MemoryFree(data_); }

String& String::operator=(const String& other) {
  if (this != &other) Assign(other);
  return *this;
}

String& String::operator=(String&& other) noexcept {
  // Without this test a self-move would free the buffer and then go on using the pointer to it.
  if (this == &other) return *this;
  MemoryFree(data_);
  data_ = other.data_;
  length_ = other.length_;
  capacity_ = other.capacity_;
  other.data_ = nullptr;
  other.length_ = other.capacity_ = 0;
  return *this;
}

String& String::operator=(const char* text) {
  Assign(text);
  return *this;
}

// Gives the buffer new_length + kSlack bytes and leaves length_ and the NUL to the caller. On a
// false return data_ and capacity_ are unchanged; tentative asks for that result instead of ending
// the process.
bool String::Reallocate(int64_t new_length, bool tentative) {
  const int64_t capacity = new_length + kSlack;
  if (capacity > kMaxCapacity) {
    if (tentative) return false;
    FatalErrorFormat("String overflow (%d)", capacity > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(capacity));
  }
  void* block = tentative ? TryReallocate(data_, static_cast<size_t>(capacity))
                          : MemoryReallocate(data_, static_cast<size_t>(capacity));
  if (!block) return false;
  data_ = static_cast<char*>(block);
  capacity_ = static_cast<int>(capacity);
  return true;
}

void String::Resize(int64_t new_length) {
  if (new_length <= 0) {
    MemoryFree(data_);
    data_ = nullptr;
    length_ = capacity_ = 0;
    return;
  }
  // The first test is >= because the NUL needs a byte beyond the text.
  if (new_length >= capacity_ || new_length < capacity_ - kShrinkMargin) Reallocate(new_length, false);
  length_ = static_cast<int>(new_length);
  data_[length_] = '\0';
}

void String::SetLength(int length) {
  const int old = length_;
  Resize(length);
  if (length_ > old) std::memset(data_ + old, 0, static_cast<size_t>(length_ - old));
}

bool String::TrySetLength(int64_t length) {
  if (length < 0) return false;
  if (length == 0) {
    Resize(0);
    return true;
  }
  // Applies the capacity rule here instead of calling Resize, which would end the process on
  // failure. length_ changes only once the memory is there, so a refusal leaves the text as it
  // was.
  if (length >= capacity_ || length < capacity_ - kShrinkMargin) {
    if (!Reallocate(length, true)) return false;
  }
  const int old = length_;
  length_ = static_cast<int>(length);
  if (length_ > old) std::memset(data_ + old, 0, static_cast<size_t>(length_ - old));
  data_[length_] = '\0';
  return true;
}

void String::Assign(const char* text, int max_length) { AssignBytes(text, TextLength(text, max_length)); }
// Assigning replaces the whole text and appending replaces an empty range at its end, so both
// inherit ReplaceRange's handling of sources inside this String.
void String::AssignBytes(const char* bytes, int n) { ReplaceRange(0, length_, bytes, n); }
void String::Append(const char* text, int max_length) { AppendBytes(text, TextLength(text, max_length)); }
void String::AppendBytes(const char* bytes, int n) { ReplaceRange(length_, 0, bytes, n); }

void String::Insert(int pos, const char* text, int max_length) {
  ReplaceRange(pos, 0, text, TextLength(text, max_length));
}

// Does nothing when pos lies outside 0 to length_, and clips n to what follows pos. Replacing 2
// bytes at 1 in "abcdef" by "XYZ" gives new_length 7 and a tail of 3: "def" moves from 3 to 4 and
// the result is "aXYZdef".
void String::ReplaceRange(int pos, int n, const char* bytes, int bytes_length) {
  if (pos < 0 || pos > length_) return;
  if (!bytes || bytes_length < 0) bytes_length = 0;
  if (n < 0) n = 0;
  if (n > length_ - pos) n = length_ - pos;
  if (n == 0 && bytes_length == 0) return;
  if (data_ && bytes_length > 0 && bytes >= data_ && bytes < data_ + capacity_) {
    // The source lies inside this String and may move or be overwritten: work from a copy.
    String copy;
    copy.Resize(bytes_length);
    std::memcpy(copy.data_, bytes, static_cast<size_t>(bytes_length));
    ReplaceRange(pos, n, copy.data_, bytes_length);
    return;
  }
  const int64_t new_length = static_cast<int64_t>(length_) - n + bytes_length;
  const int tail = length_ - pos - n;
  if (new_length == 0) {
    Resize(0);
    return;
  }
  // Growing makes room before the tail moves up. Shrinking moves the tail down first, since Resize
  // writes the NUL at the new end and may cut the buffer there.
  if (bytes_length > n) {
    Resize(new_length);
    std::memmove(data_ + pos + bytes_length, data_ + pos + n, static_cast<size_t>(tail));
  } else {
    std::memmove(data_ + pos + bytes_length, data_ + pos + n, static_cast<size_t>(tail));
    Resize(new_length);
  }
  if (bytes_length > 0) std::memcpy(data_ + pos, bytes, static_cast<size_t>(bytes_length));
}

void String::RemoveLeft(int n) {
  if (n > 0) ReplaceRange(0, n, "", 0);
}

void String::RemoveRight(int n) {
  if (n <= 0) return;
  Resize(n >= length_ ? 0 : length_ - n);
}

// Compacts in place: kept never passes i, so no byte is overwritten before it is read.
void String::RemoveAll(char c) {
  int kept = 0;
  for (int i = 0; i < length_; ++i)
    if (data_[i] != c) data_[kept++] = data_[i];
  Resize(kept);
}

void String::Unquote() {
  if (length_ < 2 || data_[0] != '"' || data_[length_ - 1] != '"') return;
  Resize(length_ - 1);
  RemoveLeft(1);
}

void String::MakeLower() {
  for (int i = 0; i < length_; ++i) data_[i] = LowerAscii(data_[i]);
}

void String::MakeUpper() {
  for (int i = 0; i < length_; ++i) data_[i] = UpperAscii(data_[i]);
}

String String::Mid(int pos, int n) const {
  // A negative pos becomes 0 without shortening n: Mid(-2, 3) gives the first three bytes.
  if (pos < 0) pos = 0;
  if (pos >= length_ || n <= 0) return String();
  if (n > length_ - pos) n = length_ - pos;
  String part;
  part.AssignBytes(data_ + pos, n);
  return part;
}

String String::Right(int n) const {
  if (n <= 0) return String();
  return n >= length_ ? *this : Mid(length_ - n);
}

void String::TrimLeft() {
  int n = 0;
  while (n < length_ && IsWhiteSpace(data_[n])) ++n;
  RemoveLeft(n);
}

void String::TrimRight() {
  int end = length_;
  while (end > 0 && IsWhiteSpace(data_[end - 1])) --end;
  Resize(end);
}

void String::Trim() {
  TrimRight();
  TrimLeft();
}

bool String::IsBlank() const {
  for (int i = 0; i < length_; ++i)
    if (!IsWhiteSpace(data_[i])) return false;
  return true;
}

int String::Compare(const char* text) const {
  if (!text) text = "";
  const int other = CStrLength(text);
  return CompareBytes(c_str(), text, (length_ < other ? length_ : other) + 1, false);
}

int String::CompareIgnoreCase(const char* text) const {
  if (!text) text = "";
  const int other = CStrLength(text);
  return CompareBytes(c_str(), text, (length_ < other ? length_ : other) + 1, true);
}

bool String::Equals(const String& other) const {
  return length_ == other.length_ && BytesEqual(c_str(), other.c_str(), length_, false);
}

bool String::EqualsIgnoreCase(const String& other) const {
  return length_ == other.length_ && BytesEqual(c_str(), other.c_str(), length_, true);
}

bool String::BeginsWith(const char* text) const {
  const int n = CStrLength(text);
  return n <= length_ && BytesEqual(c_str(), text, n, false);
}

bool String::BeginsWithIgnoreCase(const char* text) const {
  const int n = CStrLength(text);
  return n <= length_ && BytesEqual(c_str(), text, n, true);
}

bool String::EndsWith(const char* text) const {
  const int n = CStrLength(text);
  // The length test comes first so that the start of the compared bytes cannot fall before the
  // text.
  return n <= length_ && BytesEqual(c_str() + length_ - n, text, n, false);
}

bool String::EndsWithIgnoreCase(const char* text) const {
  const int n = CStrLength(text);
  return n <= length_ && BytesEqual(c_str() + length_ - n, text, n, true);
}

// Scans forward even with kBackward and keeps the latest match up to limit, which lets quotes pair
// up from the left. In "abcabc", "abc" searched backward from 4 has limit 3, matches at 0 and 3,
// and returns 3.
int String::Find(const char* pattern, int start, unsigned options) const {
  const int pattern_length = CStrLength(pattern);
  if (pattern_length == 0 || start < 0) return -1;
  const bool ignore_case = options & kIgnoreCase;
  const bool any_of = options & kAnyOf;
  const bool backward = options & kBackward;
  const int n = any_of ? 1 : pattern_length;
  const int limit = start < length_ - n ? start : length_ - n;  // last start of a backward match
  int found = -1;
  for (int pos = backward ? 0 : start; pos + n <= length_; ++pos) {
    if (backward && pos > limit) break;
    if ((options & kSkipQuoted) && data_[pos] == '"') {
      const void* close = std::memchr(data_ + pos + 1, '"', static_cast<size_t>(length_ - pos - 1));
      // An unclosed quote hides the rest of the text; a match already found by a backward search
      // stands.
      if (!close) break;
      pos = static_cast<int>(static_cast<const char*>(close) - data_);
      continue;
    }
    const bool match = any_of ? InSet(pattern, pattern_length, data_[pos], ignore_case)
                              : BytesEqual(data_ + pos, pattern, n, ignore_case);
    if (!match) continue;
    if (options & kWholeWord) {
      const bool high = options & kHighIsWord;
      // The start and end of the text count as word boundaries.
      if (pos > 0 && IsWordByte(data_[pos - 1], high)) continue;
      if (pos + n < length_ && IsWordByte(data_[pos + n], high)) continue;
    }
    found = pos;
    if (!backward) break;
  }
  if (found < 0) return -1;
  return options & kAfterMatch ? found + n : found;
}

int String::Find(char c, int start) const {
  if (start < 0 || start >= length_) return -1;
  const void* at = std::memchr(data_ + start, c, static_cast<size_t>(length_ - start));
  return at ? static_cast<int>(static_cast<const char*>(at) - data_) : -1;
}

int String::FindAnyOf(const char* set, int start) const {
  const int set_length = CStrLength(set);
  if (start < 0) return -1;
  for (int pos = start; pos < length_; ++pos)
    if (InSet(set, set_length, data_[pos], false)) return pos;
  return -1;
}

int String::FindNotOf(const char* set, int start) const {
  const int set_length = CStrLength(set);
  if (start < 0) return -1;
  for (int pos = start; pos < length_; ++pos)
    if (!InSet(set, set_length, data_[pos], false)) return pos;
  return -1;
}

// Builds the result apart and moves it in at the end, so from and to may point into this String.
// Turning "." into "--" in "a.b.c" counts 2, sizes the result 5 + 2 * (2 - 1) = 7 and gives
// "a--b--c".
int String::Replace(const char* from, const char* to, unsigned options, int max_count, int skip) {
  const int from_length = CStrLength(from);
  const int to_length = CStrLength(to);
  if (from_length == 0 || max_count <= 0) return 0;
  const unsigned find_options = options & (kIgnoreCase | kWholeWord | kHighIsWord | kSkipQuoted);
  // First pass: count the replacements, so the result is sized once.
  int count = 0;
  int seen = 0;
  int first = -1;
  for (int at = Find(from, 0, find_options); at >= 0 && count < max_count;
       at = Find(from, at + from_length, find_options)) {
    if (seen++ < skip) continue;
    if (first < 0) first = at;
    ++count;
  }
  if (count == 0) return 0;
  String result;
  result.Resize(static_cast<int64_t>(length_) + static_cast<int64_t>(count) * (to_length - from_length));
  int copied = 0;
  int written = 0;
  int done = 0;
  // Starts at the first match to be replaced; copied is still 0, so skipped matches go over with
  // the text before it.
  for (int at = first; done < count; at = Find(from, at + from_length, find_options)) {
    std::memcpy(result.data_ + written, data_ + copied, static_cast<size_t>(at - copied));
    written += at - copied;
    if (to_length > 0) std::memcpy(result.data_ + written, to, static_cast<size_t>(to_length));
    written += to_length;
    copied = at + from_length;
    ++done;
  }
  if (length_ > copied) std::memcpy(result.data_ + written, data_ + copied, static_cast<size_t>(length_ - copied));
  *this = std::move(result);
  return count;
}

String String::TakeFirstLine() {
  for (int i = 0; i < length_; ++i) {
    const int brk = LineBreakLength(data_, i, length_);
    if (brk == 0) continue;
    // The line is copied before RemoveLeft takes it away. "one\r\ntwo" gives i = 3 and brk = 2, so
    // five bytes go and "two" stays.
    String line = Left(i);
    RemoveLeft(i + brk);
    return line;
  }
  String line = std::move(*this);
  return line;
}

void String::NormalizeLineBreaks() {
  int64_t result_length = 0;
  for (int i = 0; i < length_; ++i) {
    // A NUL is kept as an ordinary byte here. "a\nb" counts 1 + 2 + 1 = 4.
    const int brk = data_[i] == '\0' ? 0 : LineBreakLength(data_, i, length_);
    result_length += brk ? 2 : 1;
    if (brk == 2) ++i;
  }
  String result;
  result.Resize(result_length);
  int written = 0;
  for (int i = 0; i < length_; ++i) {
    // Must classify bytes exactly as the counting pass did, or the writes would not match
    // result_length.
    const int brk = data_[i] == '\0' ? 0 : LineBreakLength(data_, i, length_);
    if (brk == 0) {
      result.data_[written++] = data_[i];
      continue;
    }
    result.data_[written++] = '\r';
    result.data_[written++] = '\n';
    if (brk == 2) ++i;
  }
  *this = std::move(result);
}

bool operator==(const String& a, const String& b) { return a.Equals(b); }
bool operator!=(const String& a, const String& b) { return !a.Equals(b); }
bool operator==(const String& a, const char* b) { return a.Compare(b) == 0; }
bool operator!=(const String& a, const char* b) { return a.Compare(b) != 0; }
bool operator<(const String& a, const String& b) { return a.Compare(b.c_str()) < 0; }

String operator+(const String& a, const String& b) {
  String sum = a;
  sum.Append(b);
  return sum;
}

// A null C text has length 0 in Append, so the sum is then just the String.
String operator+(const String& a, const char* b) {
  String sum = a;
  sum.Append(b);
  return sum;
}

String operator+(const char* a, const String& b) {
  String sum = a;
  sum.Append(b);
  return sum;
}
