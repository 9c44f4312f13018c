// The normalised form of version texts.
#include "actions/file_version.h"

namespace {

constexpr int kVersionPartWidth = 10;

String PaddedPart(String part) {
  part.Trim();
  String padded;
  for (int i = part.Length(); i < kVersionPartWidth; ++i) padded += '0';
  padded += part;
  return padded;
}

}  // namespace

String NormalizeVersionText(const String& text) {
  String version = text;
  version.Replace(",", ".");
  version.Trim();
  version.MakeUpper();
  // Without this exit the loop would turn an empty text into one part of ten zeros, so a file
  // without a version would look like version 0.
  if (version.IsEmpty()) return version;
  String normalized;
  // A trailing dot still adds a part: "1." gives "0000000001.0000000000".
  int start = 0;
  for (;;) {
    const int dot = version.Find('.', start);
    normalized += PaddedPart(version.Mid(start, dot < 0 ? String::kWhole : dot - start));
    if (dot < 0) return normalized;
    normalized += '.';
    start = dot + 1;
  }
}
