// The uninstaller image cut out of a whole installer file image: the section found through the PE headers,
// the stub and the tail (with and without DataInFile) copied, the headers edited, a certificate table in the
// tail dropped and a patch applied. The edit must stay inside the stub's headers whatever the header fields say.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "startup/archive_header.h"
#include "startup/archive_section.h"
#include "startup/uninstaller_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ArchiveSectionInfo info;
  int code = 0;
  if (FindArchiveSection(data, size, info, code) != SectionSearch::kFound) return 0;
  if (info.pointer_to_raw_data > size) return 0;
  const uint32_t extent = std::min<uint64_t>(ArchiveSectionExtent(info), size - info.pointer_to_raw_data);
  ArchiveHeader header;
  const HeaderCheck check = ReadArchiveHeader(data + info.pointer_to_raw_data, extent, header);
  const bool header_read = check.error == 0 && !check.version_refused;

  for (bool data_in_file : {false, true}) {
    if (data_in_file && !header_read) break;
    const uint64_t tail = UninstallerTailStart(info, header, data_in_file);
    std::vector<uint8_t> image(data, data + info.pointer_to_raw_data);
    if (tail < size) image.insert(image.end(), data + tail, data + size);
    // The stub alone, in a buffer of its exact size, so that ASan sees any write past the headers.
    EditUninstallerImage(image.data(), info.pointer_to_raw_data, info);
    if (std::memcmp(image.data() + info.pointer_to_raw_data, data + std::min<uint64_t>(tail, size),
                    image.size() - info.pointer_to_raw_data) != 0)
      std::abort();  // the tail is never touched
    const size_t before = image.size();
    image.resize(DropCertificateTable(image.data(), image.size(), info.pointer_to_raw_data, info, tail));
    if (image.size() > before || image.size() < info.pointer_to_raw_data) std::abort();
    const uint8_t patch[4] = {1, 2, 3, 4};
    const int64_t offset = size > 8 ? int64_t(data[size - 1]) * 16 : 0;
    ApplyUninstallerPatch(image.data(), image.size(), offset, patch, sizeof patch);
  }
  return 0;
}
