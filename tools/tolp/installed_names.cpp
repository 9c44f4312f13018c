/*
 * Judges whether a name or destination path can exist on Windows and answers with a phrase that
 * completes a sentence about it, or with an empty string when nothing is wrong. Both public checks
 * first look at how the path begins, then split it at either kind of slash, test its parts and
 * finally its length. InstalledNameProblem accepts only relative names, while DestinationProblem
 * also takes drive, rooted and network paths. SameFileKey separately gives paths that differ only
 * in slashes or ASCII case the same text.
 */
#include "installed_names.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "startup/file_entry.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> Parts(const std::string& path) {
  // Begins with one part, so even an empty path has a last part. Empty parts are kept: "a\\b"
  // gives "a", "" and "b", which lets PartProblem report the doubled separator.
  std::vector<std::string> parts(1);
  for (const char c : path) {
    if (IsSeparator(c)) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// CON, NUL, COM1 ... are devices in every folder, also with an extension ("nul.txt") or trailing spaces.
bool IsDeviceName(const std::string& part) {
  // Only the text before the first dot counts: "nul .tar.gz" is cut to "NUL " and, without the
  // space, matches NUL.
  std::string base = Upper(part.substr(0, part.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : {"CON", "PRN", "AUX", "NUL"})
    if (base == device) return true;
  // Accepts one digit from 1 to 9, so "COM1" is a device, while "COM0" and "COM10" are ordinary
  // names.
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
         base[3] <= '9';
}

std::string PartProblem(const std::string& part) {
  if (part.empty()) return "has an empty part (two separators in a row, or one at the end)";
  if (part == ".") return "has a \".\" part, which names the folder itself";
  for (const char c : part) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20) return "holds a control character, which Windows does not allow in a file name";
    // strchr would also find the terminating zero, but a zero byte has already been refused as a
    // control character.
    if (std::strchr("<>:\"|?*", c)) return std::string("holds the character ") + c + ", which Windows does not allow in a file name";
  }
  if (part.back() == '.' || part.back() == ' ')
    return "has the part \"" + part + "\", which ends with a dot or a space that Windows drops";
  if (IsDeviceName(part)) return "has the part \"" + part + "\", which is a Windows device name";
  return "";
}

std::string PartsProblem(const std::vector<std::string>& parts, size_t first, size_t end) {
  for (size_t i = first; i < end; ++i) {
    const std::string problem = PartProblem(parts[i]);
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string LengthProblem(const std::string& path) {
  if (path.size() <= kMaxWindowsPath) return "";
  return "is " + std::to_string(path.size()) + " characters long; a Windows path holds at most " +
         std::to_string(kMaxWindowsPath);
}

}  // namespace

std::string InstalledNameProblem(const std::string& name) {
  if (name.empty()) return "is empty";
  // Comes before the test for a single separator, which would otherwise catch network paths and
  // give them the wrong reason.
  if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]))
    return "is a network path; give a name relative to its folder";
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
    return "is a path with a drive; give a name relative to its folder";
  if (IsSeparator(name[0])) return "begins with a separator, an absolute path; give a name relative to its folder";
  // IsSafeEntryName answers only yes or no, so the reason is worked out here: a colon if the name
  // has one, else the ".." part.
  if (!IsSafeEntryName(name.c_str())) {
    if (name.find(':') != std::string::npos) return "holds the character :, which Windows does not allow in a file name";
    return "leaves its folder through a \"..\" part";
  }
  const std::vector<std::string> parts = Parts(name);
  const std::string problem = PartsProblem(parts, 0, parts.size());
  return problem.empty() ? LengthProblem(name) : problem;
}

std::string DestinationProblem(const std::string& destination) {
  // Without a backslash the text is judged as a name inside a folder, so "docs/a.txt" may pass but
  // "C:/a.txt" is refused for its drive.
  if (destination.find('\\') == std::string::npos) return InstalledNameProblem(destination);
  std::vector<std::string> parts = Parts(destination);
  size_t first = 0;
  if (destination.size() >= 2 && IsSeparator(destination[0]) && IsSeparator(destination[1])) {
    first = 4;  // "", "", server, share
    // "\\srv\share\a.txt" splits into "", "", "srv", "share" and "a.txt", so checking starts at
    // index 4; "\\srv\share" alone has four parts and is refused.
    if (parts.size() < 5 || parts[2].empty() || parts[3].empty()) return "is a network path without a server and share";
  } else if (destination.size() >= 2 && std::isalpha(static_cast<unsigned char>(destination[0])) && destination[1] == ':') {
    if (destination.size() < 3 || !IsSeparator(destination[2])) return "names a drive without \"\\\" after its colon";
    // Skips the "C:" part, whose colon PartProblem would refuse.
    first = 1;
  } else if (IsSeparator(destination[0])) {
    first = 1;  // the root of the installation folder's drive
  }
  // Runs before PartsProblem, which would only say that ".." ends with a dot. Parts made up of
  // dots and spaces, such as ".. ", count as climbing; "a..b" does not.
  for (size_t i = first; i < parts.size(); ++i)
    if (parts[i].find_first_not_of(". ") == std::string::npos && parts[i].find("..") != std::string::npos)
      return "climbs to a parent folder through a \"..\" part";
  // A final separator keeps the file's own name: the empty last part is allowed.
  const size_t end = parts.back().empty() ? parts.size() - 1 : parts.size();
  const std::string problem = PartsProblem(parts, first, end);
  return problem.empty() ? LengthProblem(destination) : problem;
}

// "Sub/A.TXT" gives "sub\a.txt". Only A to Z are folded, so the key does not depend on the locale,
// and other letters that differ in case keep their paths apart.
std::string SameFileKey(const std::string& path) {
  std::string key = path;
  for (char& c : key) {
    if (c == '/') c = '\\';
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}
