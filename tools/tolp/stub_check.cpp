/*
 * Walks the PE headers in file order and returns the reason for the first requirement that fails,
 * or an empty string. The order of the tests matters: each size check comes before the reads that
 * depend on it.
 */
#include "stub_check.h"

#include <cstdio>
#include <cstring>

#include "startup/archive_section.h"
#include "startup/little_endian.h"

namespace {

constexpr uint16_t kMachineI386 = 0x14C;
constexpr uint16_t kImageFileDll = 0x2000;
constexpr uint16_t kSubsystemWindowsGui = 2;

std::string Hex(uint32_t v) {
  char text[12];
  std::snprintf(text, sizeof text, "0x%X", v);
  return text;
}

}  // namespace

std::string StubProblem(const std::vector<uint8_t>& s) {
  if (s.size() < 0x40 || s[0] != 'M' || s[1] != 'Z') return "it is not a Windows program (no MZ header)";
  const uint32_t pe = LoadLE32(&s[0x3C]);
  // The 24 bytes are the PE signature and file header; 70 more reach just past the 2-byte
  // subsystem field at offset 68. Testing pe first keeps the subtraction from wrapping.
  if (pe > s.size() || s.size() - pe < 24 + 70 || LoadLE32(&s[pe]) != 0x4550)
    return "it is not a Windows program (no PE header), or it is truncated";
  const uint16_t machine = LoadLE16(&s[pe + 4]);
  if (machine != kMachineI386) return "it is not a program for the i386 (machine " + Hex(machine) + ")";
  if (LoadLE16(&s[pe + 22]) & kImageFileDll) return "it is a DLL, not a program";
  const uint32_t optional = pe + 24;
  if (LoadLE16(&s[optional]) != 0x10B) return "it is not a 32-bit (PE32) program";
  const uint16_t subsystem = LoadLE16(&s[optional + 68]);
  if (subsystem != kSubsystemWindowsGui)
    return "it is not a Windows GUI program (subsystem " + std::to_string(subsystem) + ")";
  const uint32_t count = LoadLE16(&s[pe + 6]);
  const uint64_t table = uint64_t(optional) + LoadLE16(&s[pe + 20]);
  if (table + uint64_t(count) * kSectionEntrySize > s.size()) return "it is truncated inside its section table";
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = &s[table + i * kSectionEntrySize];
    // Added in 64 bits: 0xFFFFFF00 + 0x200 would wrap to 0x100 in 32 bits and pass. A section
    // without file data is exempt.
    const uint64_t end = uint64_t(LoadLE32(e + 20)) + LoadLE32(e + 16);
    if (LoadLE32(e + 16) != 0 && end > s.size()) {
      // An 8-character name fills its field with no terminating null.
      const std::string name(reinterpret_cast<const char*>(e), strnlen(reinterpret_cast<const char*>(e), 8));
      return "it is truncated: section " + name + " ends at byte " + std::to_string(end) + " of a " +
             std::to_string(s.size()) + "-byte file";
    }
  }
  return "";
}
