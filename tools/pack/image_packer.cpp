/*
 * Packs the code and data sections of a linked PE32 program into one LZMA stream that takes the
 * place of the code in the file. PackImage splits the relocations between that stream and a
 * smaller .reloc section, and describes the stream in the PackedImageInfo record, which must
 * already be present in .unpack. Sections keep their addresses, so nothing has to be linked again.
 * MapImage imitates the system's loader and MapAndUnpack adds the unpacking; PackImage ends by
 * comparing the two at several load addresses and succeeds only if they agree.
 */
#include "image_packer.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "startup/checksum32.h"
#include "startup/little_endian.h"
#include "startup/lzma_decode.h"
#include "startup/packed_image.h"

namespace {

// Windows' own values for section flags and page protections, as windows.h is not included here.
constexpr uint32_t kScnExecute = 0x20000000;
constexpr uint32_t kScnWrite = 0x80000000;
constexpr uint32_t kPageReadonly = 0x02, kPageReadwrite = 0x04, kPageExecuteRead = 0x20,
                   kPageExecuteReadwrite = 0x40;
// Index of the base relocations among the data directories. An entry is 8 bytes, address then
// size, so this one is at 96 + 8 * 5 = 136 in the optional header and its size at 140.
constexpr size_t kRelocDirectory = 5;

struct Section {
  std::string name;
  size_t entry = 0;  // file offset of its table entry
  uint32_t virtual_size = 0, rva = 0, raw_size = 0, raw_pointer = 0, flags = 0;
};

struct PeLayout {
  uint32_t optional = 0;  // file offset of the optional header
  uint32_t image_base = 0, file_alignment = 0, image_size = 0, headers_size = 0;
  uint32_t reloc_rva = 0, reloc_size = 0;
  std::vector<Section> sections;
};

// Checks the headers and fills the layout. The later code takes slices of file and image without
// checking again, so the bounds are settled here. The error text is set in advance and cleared
// only on success.
bool ReadLayout(const std::vector<uint8_t>& f, PeLayout& pe, std::string& error) {
  error = "not a PE32 program";
  if (f.size() < 0x40 || f[0] != 'M' || f[1] != 'Z') return false;
  const uint32_t at = LoadLE32(&f[0x3C]);
  // 24 is the signature and file header, 0xE0 the PE32 optional header with its 16 directories.
  // The sum is made in 64 bits so that a huge offset cannot wrap round to a small one.
  if (uint64_t(at) + 24 + 0xE0 > f.size() || LoadLE32(&f[at]) != 0x4550) return false;
  pe.optional = at + 24;
  // 0x10B marks PE32, as opposed to the 64-bit format. The directory count at 92 must reach past
  // the relocation entry.
  if (LoadLE16(&f[pe.optional]) != 0x10B || LoadLE32(&f[pe.optional + 92]) <= kRelocDirectory) return false;
  pe.image_base = LoadLE32(&f[pe.optional + 28]);
  pe.file_alignment = LoadLE32(&f[pe.optional + 36]);
  pe.image_size = LoadLE32(&f[pe.optional + 56]);
  pe.headers_size = LoadLE32(&f[pe.optional + 60]);
  pe.reloc_rva = LoadLE32(&f[pe.optional + 96 + 8 * kRelocDirectory]);
  pe.reloc_size = LoadLE32(&f[pe.optional + 100 + 8 * kRelocDirectory]);
  const uint32_t count = LoadLE16(&f[at + 6]);
  const uint64_t table = uint64_t(pe.optional) + LoadLE16(&f[at + 20]);
  // The table has to lie within the headers, since PackImage copies just those and then edits the
  // entries in the copy. An alignment of 0 would make AlignUp divide by zero.
  if (table + 40ull * count > pe.headers_size || pe.headers_size > f.size() || pe.file_alignment == 0) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Section s;
    s.entry = table + 40 * i;
    const uint8_t* e = &f[s.entry];
    // A name of exactly 8 characters has no terminating zero.
    s.name.assign(reinterpret_cast<const char*>(e), strnlen(reinterpret_cast<const char*>(e), 8));
    s.virtual_size = LoadLE32(e + 8);
    s.rva = LoadLE32(e + 12);
    s.raw_size = LoadLE32(e + 16);
    s.raw_pointer = LoadLE32(e + 20);
    s.flags = LoadLE32(e + 36);
    if (uint64_t(s.raw_pointer) + s.raw_size > f.size() || uint64_t(s.rva) + s.virtual_size > pe.image_size) {
      error = "section " + s.name + " lies outside the file or the image";
      return false;
    }
    pe.sections.push_back(s);
  }
  error.clear();
  return true;
}

// The pointer leads into the layout's vector and is valid only while that is unchanged; PackImage
// compares such pointers to recognize a section.
const Section* FindSection(const PeLayout& pe, const std::string& name) {
  for (const Section& s : pe.sections)
    if (s.name == name) return &s;
  return nullptr;
}

// The larger of the two sizes counts, as either may exceed the other. Comparing the difference and
// not an end address avoids an overflow near the top of the range.
const Section* SectionAt(const PeLayout& pe, uint32_t rva) {
  for (const Section& s : pe.sections)
    if (rva >= s.rva && rva - s.rva < std::max(s.virtual_size, s.raw_size)) return &s;
  return nullptr;
}

// The sections whose contents go into the stream. The others keep their file bytes, except .reloc,
// which is built anew.
bool IsPacked(const std::string& name) { return name == ".text" || name == ".data" || name == ".rdata"; }

// The protection a section is meant to have once unpacked. It must come from the linked flags,
// because the packed file marks these sections writable.
uint32_t Protection(uint32_t flags) {
  if (flags & kScnExecute) return flags & kScnWrite ? kPageExecuteReadwrite : kPageExecuteRead;
  return flags & kScnWrite ? kPageReadwrite : kPageReadonly;
}

// The section's bytes as mapped: its file bytes, then zeros up to its VirtualSize.
std::vector<uint8_t> MappedBytes(const std::vector<uint8_t>& f, const Section& s) {
  // If the file bytes are longer than VirtualSize, the padding beyond it is cut off.
  std::vector<uint8_t> bytes(s.virtual_size);
  std::copy_n(f.begin() + s.raw_pointer, std::min(s.raw_size, s.virtual_size), bytes.begin());
  return bytes;
}

// The type 3 fixups of the relocation directory, as RVAs; false for another type or a malformed block.
bool ReadFixups(const std::vector<uint8_t>& f, const PeLayout& pe, std::vector<uint32_t>& fixups, std::string& error) {
  // A program without relocations is valid and has no fixups.
  if (!pe.reloc_size) return true;
  const Section* s = SectionAt(pe, pe.reloc_rva);
  error = "the relocation directory is malformed";
  // The directory must lie in the section's file bytes, not in the zeros that mapping adds after
  // them.
  if (!s || uint64_t(pe.reloc_rva - s->rva) + pe.reloc_size > s->raw_size) return false;
  const uint8_t* r = &f[s->raw_pointer + (pe.reloc_rva - s->rva)];
  for (uint32_t at = 0; at < pe.reloc_size;) {
    if (pe.reloc_size - at < 8) return false;
    const uint32_t page = LoadLE32(r + at), block = LoadLE32(r + at + 4);
    // A block counts its own 8-byte header. A smaller size, 0 above all, would keep the loop from
    // moving on, and a larger one than what is left would read past the directory.
    if (block < 8 || block > pe.reloc_size - at) return false;
    for (uint32_t e = 8; e + 2 <= block; e += 2) {
      // The upper 4 bits are the type, the lower 12 the offset in the page. Type 0 is padding and
      // is passed over.
      const uint16_t entry = LoadLE16(r + at + e);
      if (entry >> 12 == 0) continue;
      if (entry >> 12 != 3) {
        error = "relocation type " + std::to_string(entry >> 12) + " is not supported";
        return false;
      }
      fixups.push_back(page + (entry & 0xFFF));
    }
    at += block;
  }
  error.clear();
  return true;
}

// Relocation blocks for the fixups (sorted), one per 4 KB page, each padded to a multiple of 4 bytes.
std::vector<uint8_t> RelocationBlocks(const std::vector<uint32_t>& fixups) {
  std::map<uint32_t, std::vector<uint16_t>> pages;
  // For example, RVA 0x2010 goes to page 0x2000 as the entry 0x3010, type 3 at offset 0x010.
  for (uint32_t rva : fixups) pages[rva & ~0xFFFu].push_back(uint16_t(0x3000 | (rva & 0xFFF)));
  std::vector<uint8_t> out;
  for (auto& [page, entries] : pages) {
    // The padding entry has type 0, which relocates nothing. Three fixups become four entries and
    // a block of 8 + 2 * 4 = 16 bytes.
    if (entries.size() % 2) entries.push_back(0);
    const size_t at = out.size();
    out.resize(at + 8 + 2 * entries.size());
    StoreLE32(&out[at], page);
    StoreLE32(&out[at + 4], uint32_t(8 + 2 * entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) std::memcpy(&out[at + 8 + 2 * i], &entries[i], 2);
  }
  return out;
}

// The smallest raw LZMA stream of a few literal-context settings, and its properties byte.
bool Compress(const std::vector<uint8_t>& in, std::vector<uint8_t>& best, unsigned& properties) {
  const struct { unsigned lc, lp, pb; } settings[] = {{3, 0, 0}, {3, 0, 2}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  for (const auto& set : settings) {
    lzma_options_lzma options;
    // The liblzma call returns true on failure.
    if (lzma_lzma_preset(&options, 9 | LZMA_PRESET_EXTREME)) return false;
    options.lc = set.lc;
    options.lp = set.lp;
    options.pb = set.pb;
    options.nice_len = 273;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // Data that does not compress can grow a little, and the encoder fails when its buffer is too
    // small.
    std::vector<uint8_t> out(in.size() + in.size() / 2 + 4096);
    size_t size = 0;
    if (lzma_raw_buffer_encode(filters, nullptr, in.data(), in.size(), out.data(), &size, out.size()) != LZMA_OK)
      return false;
    out.resize(size);
    // The first result counts as best while the vector is empty, so the caller must pass an empty
    // one. On a tie the earlier setting stays.
    if (best.empty() || out.size() < best.size()) {
      best = std::move(out);
      // The usual LZMA properties byte: lc 3, lp 0 and pb 2 give (2 * 5 + 0) * 9 + 3 = 93.
      properties = (set.pb * 5 + set.lp) * 9 + set.lc;
    }
  }
  return true;
}

// With an alignment of 0x200, 0x201 becomes 0x400, while 0 stays 0.
size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// The offset of the PackedImageInfo inside the .unpack section's file bytes, or 0 when there is none.
size_t FindInfo(const std::vector<uint8_t>& f, const Section& unpack) {
  const auto begin = f.begin() + unpack.raw_pointer, end = begin + unpack.raw_size;
  const auto found = std::search(begin, end, kPackedImageMagic, kPackedImageMagic + sizeof kPackedImageMagic);
  // A magic too near the section's end leaves no room for the whole record and does not count.
  if (found == end || end - found < long(sizeof(PackedImageInfo))) return 0;
  // Counted from the start of the file, not of the section. There the headers stand, which is why
  // 0 can mean that no record was found.
  return size_t(found - f.begin());
}

// The parts of two images that must agree: every section but .reloc, the PackedImageInfo left out.
bool SameSections(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const PeLayout& pe, size_t info_rva) {
  // A failed unpack gives an empty image, which differs in size from the linked one and so counts
  // as a mismatch.
  if (a.size() != b.size()) return false;
  for (const Section& s : pe.sections) {
    // This section differs by design: the packed file keeps only the fixups outside the packed
    // sections.
    if (s.name == ".reloc") continue;
    for (uint32_t i = s.rva; i < s.rva + s.virtual_size; ++i)
      if ((i < info_rva || i >= info_rva + sizeof(PackedImageInfo)) && a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

// Lays the file out as the loader would at the preferred base plus delta: headers, sections at
// their RVAs, zeros between, then the fixups. Returns an empty vector when the file cannot be
// read.
std::vector<uint8_t> MapImage(const std::vector<uint8_t>& file, uint32_t delta) {
  PeLayout pe;
  std::string error;
  if (!ReadLayout(file, pe, error)) return {};
  std::vector<uint8_t> image(pe.image_size);
  std::copy_n(file.begin(), std::min<size_t>(pe.headers_size, image.size()), image.begin());
  for (const Section& s : pe.sections)
    std::copy_n(file.begin() + s.raw_pointer, std::min(s.raw_size, s.virtual_size), image.begin() + s.rva);
  std::vector<uint32_t> fixups;
  if (!ReadFixups(file, pe, fixups, error)) return {};
  for (uint32_t rva : fixups) {
    // ReadFixups does not compare the addresses with the image, so each is checked before its 4
    // bytes are changed.
    if (uint64_t(rva) + 4 > image.size()) return {};
    // With a delta of 0x10000 the address 0x401000 becomes 0x411000; the addition wraps at 32
    // bits.
    StoreLE32(&image[rva], LoadLE32(&image[rva]) + delta);
  }
  return image;
}

std::vector<uint8_t> MapAndUnpack(const std::vector<uint8_t>& file, uint32_t delta) {
  PeLayout pe;
  std::string error;
  const Section* unpack = ReadLayout(file, pe, error) ? FindSection(pe, ".unpack") : nullptr;
  const size_t at = unpack ? FindInfo(file, *unpack) : 0;
  if (!at) return {};
  PackedImageInfo info;
  std::memcpy(&info, &file[at], sizeof info);
  std::vector<uint8_t> image = MapImage(file, delta);
  // A stream size of 0 marks a program not yet packed, whose mapped image is already complete.
  if (image.empty() || !info.stream_size) return image;
  std::vector<uint8_t> scratch(info.unpacked_size);
  // The decoder's table depends on the literal settings, so its size comes from the properties
  // byte.
  std::vector<uint16_t> probs(LzmaProbCount(info.properties));
  // The delta is needed a second time: MapImage applied the fixups kept in .reloc, while those of
  // the packed sections are inside the stream.
  if (!UnpackImage(image.data(), info, scratch.data(), probs.data(), delta)) return {};
  return image;
}

// The two vectors must be different objects, as the linked one is still read while the packed one
// is written. After a failed final check the packed one already holds data, so use it only when
// the result is true.
bool PackImage(const std::vector<uint8_t>& linked, std::vector<uint8_t>& packed, std::string& error) {
  PeLayout pe;
  if (!ReadLayout(linked, pe, error)) return false;
  const Section* unpack = FindSection(pe, ".unpack");
  const Section* text = FindSection(pe, ".text");
  const Section* reloc = FindSection(pe, ".reloc");
  const size_t info_at = unpack ? FindInfo(linked, *unpack) : 0;
  if (!text || !reloc || !info_at) {
    error = "no .text, .reloc or .unpack section with the packing record";
    return false;
  }
  PackedImageInfo info;
  std::memcpy(&info, &linked[info_at], sizeof info);
  if (info.stream_size) {
    error = "the program is packed already";
    return false;
  }
  // The section's bytes are replaced as a whole, and the directory's address is left as it is, so
  // the directory must begin where the section does.
  if (reloc->rva != pe.reloc_rva) {
    error = "the relocation directory is not the .reloc section";
    return false;
  }

  // The packed sections, the code first, then their relocations.
  std::vector<const Section*> order = {text};
  for (const Section& s : pe.sections)
    if (IsPacked(s.name) && &s != text) order.push_back(&s);
  // The record has room for a fixed number of sections.
  if (order.size() > size_t(kMaxPackedSections)) {
    error = "too many sections to pack";
    return false;
  }
  std::vector<uint32_t> fixups, packed_fixups, kept_fixups;
  if (!ReadFixups(linked, pe, fixups, error)) return false;
  std::sort(fixups.begin(), fixups.end());
  // While the loader works, the packed sections hold the stream or zeros, and applying their
  // fixups then would damage the stream. Those go into the stream for the time after unpacking;
  // the rest stay in .reloc for the loader.
  for (uint32_t rva : fixups) {
    const Section* s = SectionAt(pe, rva);
    (s && IsPacked(s->name) ? packed_fixups : kept_fixups).push_back(rva);
  }
  std::vector<uint8_t> unpacked;
  info.section_count = uint32_t(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const std::vector<uint8_t> bytes = MappedBytes(linked, *order[i]);
    // The record's entries follow the same order as the bytes in the stream, each section taking
    // its full VirtualSize.
    info.sections[i] = {order[i]->rva, order[i]->virtual_size, Protection(order[i]->flags)};
    unpacked.insert(unpacked.end(), bytes.begin(), bytes.end());
  }
  // The filter may touch only code, which stands at the start because the order begins with .text.
  FilterCalls(unpacked.data(), text->virtual_size, true);
  std::vector<uint8_t> packed_relocations;
  AppendFixups(packed_fixups.data(), packed_fixups.size(), packed_relocations);
  unpacked.insert(unpacked.end(), packed_relocations.begin(), packed_relocations.end());
  std::vector<uint8_t> stream;
  unsigned properties = 0;
  if (!Compress(unpacked, stream, properties)) {
    error = "the LZMA encoder failed";
    return false;
  }
  // The padded stream must fit within the code section's address range, or it would run into the
  // next section. A stream of 0x1801 bytes at an alignment of 0x200 needs 0x1A00.
  if (AlignUp(stream.size(), pe.file_alignment) > text->virtual_size) {
    error = "the packed stream does not fit in the code section";
    return false;
  }
  info.stream_rva = text->rva;
  info.stream_size = uint32_t(stream.size());
  info.properties = properties;
  info.unpacked_size = uint32_t(unpacked.size());
  // Taken after the call filter and with the relocations included, so it covers exactly the bytes
  // the decoder produces.
  info.unpacked_checksum = Checksum32(unpacked.data(), unpacked.size());
  info.relocations_size = uint32_t(packed_relocations.size());
  info.preferred_base = pe.image_base;

  // The file: the headers, then each section's new file bytes in table order.
  const std::vector<uint8_t> kept_relocations = RelocationBlocks(kept_fixups);
  packed.assign(linked.begin(), linked.begin() + pe.headers_size);
  size_t info_out = 0;
  for (const Section& s : pe.sections) {
    std::vector<uint8_t> bytes(linked.begin() + s.raw_pointer, linked.begin() + s.raw_pointer + s.raw_size);
    uint32_t flags = s.flags, virtual_size = s.virtual_size;
    if (&s == text) bytes = stream;
    else if (IsPacked(s.name)) bytes.clear();
    else if (&s == reloc) bytes = kept_relocations, virtual_size = uint32_t(kept_relocations.size());
    // These sections are filled in at startup. Their intended protection is kept in the record.
    if (IsPacked(s.name)) flags |= kScnWrite;
    // A section without file bytes has pointer 0 but keeps its VirtualSize, so the loader still
    // reserves its zeroed range.
    const size_t pointer = bytes.empty() ? 0 : packed.size();
    // The section may move in the file, but the record's distance from its start is unchanged.
    if (&s == unpack) info_out = pointer + (info_at - s.raw_pointer);
    bytes.resize(AlignUp(bytes.size(), pe.file_alignment));
    packed.insert(packed.end(), bytes.begin(), bytes.end());
    // The headers were copied unchanged, so the entry has the same offset in the new file.
    StoreLE32(&packed[s.entry + 8], virtual_size);
    StoreLE32(&packed[s.entry + 16], uint32_t(bytes.size()));
    StoreLE32(&packed[s.entry + 20], uint32_t(pointer));
    StoreLE32(&packed[s.entry + 36], flags);
  }
  // The directory must shrink together with its section.
  StoreLE32(&packed[pe.optional + 100 + 8 * kRelocDirectory], uint32_t(kept_relocations.size()));
  StoreLE32(&packed[pe.optional + 64], 0);  // CheckSum
  // Written last, when the place of .unpack in the new file is known.
  std::memcpy(&packed[info_out], &info, sizeof info);

  // The record differs between the two programs by design, so its range is left out of the
  // comparison.
  const size_t info_rva = unpack->rva + (info_at - unpack->raw_pointer);
  // The preferred base, a move by 64 KB, the step in which Windows places images, and a very large
  // move. With the last, a base of 0x400000 becomes 0x803F0000, so addresses with the top bit set
  // are covered too.
  for (uint32_t delta : {0u, 0x10000u, 0x7FFF0000u}) {
    if (!SameSections(MapAndUnpack(packed, delta), MapImage(linked, delta), pe, info_rva)) {
      error = "the packed program does not unpack to the linked one";
      return false;
    }
  }
  return true;
}
