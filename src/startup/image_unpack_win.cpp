// The program's first code: unpacks the packed sections in place (startup/packed_image.h), gives their pages
// their protection back, then starts the program. It lives in the .unpack section with the decoder, the
// checksum and the corrupt-installer text, and calls nothing else of the program before the unpacking is
// done. A damaged program shows the corrupt-installer box with error code 40, the code of a damaged stub.
#include <windows.h>

#include "startup/archive_errors.h"
#include "startup/corrupt_installer_text.h"
#include "startup/lzma_decode.h"
#include "startup/packed_image.h"

extern "C" {
extern IMAGE_DOS_HEADER __ImageBase;
void WINAPI ProgramEntry();

// Filled in by the packer; all zero after the magic in an image that is not packed.
const PackedImageInfo kPackedImage = {
    {kPackedImageMagic[0], kPackedImageMagic[1], kPackedImageMagic[2], kPackedImageMagic[3], kPackedImageMagic[4],
     kPackedImageMagic[5], kPackedImageMagic[6], kPackedImageMagic[7]},
    0, 0, 0, 0, 0, 0, 0, 0, {}};
}

namespace {

// The corrupt-installer text with the code in place of its "%d", in the FATAL ERROR box; then the end.
__attribute__((noreturn)) void ShowDamagedProgram() {
  char text[512];
  char* out = text;
  for (const char* in = kCorruptInstallerText; *in && out < text + sizeof text - 3; ++in) {
    if (in[0] == '%' && in[1] == 'd') {
      *out++ = char('0' + kErrorStubChecksum / 10);
      *out++ = char('0' + kErrorStubChecksum % 10);
      ++in;
      continue;
    }
    *out++ = *in;
  }
  *out = 0;
  MessageBoxA(nullptr, text, "FATAL ERROR", MB_TASKMODAL | MB_ICONERROR);
  ExitProcess(1);
}

void Unpack(const PackedImageInfo& info) {
  uint8_t* base = reinterpret_cast<uint8_t*>(&__ImageBase);
  const size_t unpacked_bytes = (info.unpacked_size + 3) & ~size_t(3);
  const size_t probs_bytes = LzmaProbCount(info.properties) * sizeof(uint16_t);
  uint8_t* scratch = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, unpacked_bytes + probs_bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!scratch) ShowDamagedProgram();
  uint16_t* probs = reinterpret_cast<uint16_t*>(scratch + unpacked_bytes);
  const uint32_t delta = uint32_t(reinterpret_cast<uintptr_t>(base)) - info.preferred_base;
  if (!UnpackImage(base, info, scratch, probs, delta)) ShowDamagedProgram();
  VirtualFree(scratch, 0, MEM_RELEASE);
  for (uint32_t s = 0; s < info.section_count && s < kMaxPackedSections; ++s) {
    DWORD old;
    VirtualProtect(base + info.sections[s].rva, info.sections[s].size, info.sections[s].protection, &old);
  }
  FlushInstructionCache(GetCurrentProcess(), base + info.sections[0].rva, info.sections[0].size);
}

}  // namespace

extern "C" __attribute__((used, externally_visible, noreturn)) void WINAPI UnpackEntry() {
  const PackedImageInfo* info = &kPackedImage;
  __asm__("" : "+r"(info));  // the packer changes these bytes after the compiler saw them
  if (info->stream_size) Unpack(*info);
  ProgramEntry();
  __builtin_unreachable();
}
