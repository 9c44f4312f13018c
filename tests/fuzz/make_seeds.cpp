// Writes the fuzzers' seed corpus from builder outputs: install scripts as the builder encodes them, small
// installers built from them (plain, compressed payload, DataInFile), their settings blocks as stored, and
// blocks of typical contents. Usage: make_seeds CORPUS_DIR (the folders must exist). The same program always
// writes the same files.
#include <cstdio>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "block_encoder.h"
#include "pe_fixture.h"
#include "script_writer.h"
#include "startup/archive_header.h"
#include "startup/archive_section.h"
#include "startup/little_endian.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Succeeds only when the file opens, takes every byte and closes without error. fclose comes first
// in the last condition so that the file is closed even after a short write. An empty seed is
// valid: zero bytes asked for and zero written compare equal.
bool Write(const std::string& dir, const std::string& target, const std::string& name, const Bytes& bytes) {
  std::string path = dir + "/" + target + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

InstallScript Script(uint64_t flags, const char* name) {
  InstallScript s;
  s.product_flags = flags;
  s.display_name = name;
  s.publisher = "Example Software";
  s.display_version = "1.2";
  s.default_install_dir = "<os>\\Example";
  s.taskbar_text = "Example Setup";
  return s;
}

// The readme holds 300 bytes, the 15-character text repeated 20 times, so the compressed variants
// have something to shrink. The second entry has no contents, so a size of zero gets into the
// corpus too.
std::vector<ArchiveFile> Files() {
  std::vector<ArchiveFile> files(2);
  files[0].name = "readme.txt";
  for (int i = 0; i < 300; ++i) files[0].contents.push_back(static_cast<uint8_t>("Read me first. "[i % 15]));
  files[0].file_time[0] = 2007;
  files[0].file_time[1] = 3;
  files[0].file_time[2] = 9;
  files[1].name = "app.lnk";
  files[1].kind = 4;
  files[1].options = 2;
  files[1].text2 = "app.ico";
  files[1].text3 = "/x";
  return files;
}

Bytes Block(const Bytes& data) {
  Bytes block;
  EncodeBlock(data.data(), data.size(), &block);
  return block;
}

// Lays the bytes out as settings_block_fuzz takes its input: the key in 4 little-endian bytes,
// then the settings exactly as they stand in the section, not decoded. The header points into the
// installer's bytes, so they are copied out before it goes. Any failure to find or read the
// section gives an empty result.
Bytes StoredSettings(const Bytes& installer) {
  ArchiveSectionInfo info;
  int code = 0;
  if (FindArchiveSection(installer.data(), installer.size(), info, code) != SectionSearch::kFound) return {};
  ArchiveHeader header;
  const uint8_t* section = installer.data() + info.pointer_to_raw_data;
  if (ReadArchiveHeader(section, ArchiveSectionExtent(info), header).error) return {};
  Bytes out(4);
  StoreLE32(out.data(), header.settings_key);
  out.insert(out.end(), header.settings, header.settings + header.settings_size);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds CORPUS_DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  bool ok = true;
  struct Variant {
    const char* name;
    uint64_t flags;
    bool data_in_file;
  } variants[] = {{"plain", 0, false}, {"compressed", 1u << 5, false}, {"datainfile", 0, true},
                  {"automatic", (1u << 8) | (1u << 5), false}};
  for (const Variant& v : variants) {
    Bytes script = EncodeInstallScript(Script(v.flags, v.name));
    // Results are gathered with &= so that one failed write does not stop the later seeds; the
    // message comes once, at the end. A failed build returns at once instead.
    ok &= Write(dir, "install_script_fuzz", v.name, script);
    ok &= Write(dir, "block_decode_fuzz", std::string("script-") + v.name, Block(script));
    ArchiveLayout layout;
    // The layout has to agree with the script, so bit 5 of the flags decides both. For "automatic"
    // the flags are 256 + 32 = 288, and 288 >> 5 = 9 has its low bit set: compressed.
    layout.compress_payload = (v.flags >> 5) & 1;
    layout.data_in_file = v.data_in_file;
    InstallerBytes built;
    std::string error;
    if (!BuildInstaller(MakePeImage({".text", ".data", ".rsrc"}), script, Files(), layout, built, error)) {
      std::fprintf(stderr, "make_seeds: %s: %s\n", v.name, error.c_str());
      return 1;
    }
    ok &= Write(dir, "archive_fuzz", v.name, built.installer);
    ok &= Write(dir, "settings_block_fuzz", v.name, StoredSettings(built.installer));
  }
  Bytes runs(200, 0), text, mixed;
  for (int i = 0; i < 600; ++i) text.push_back(static_cast<uint8_t>("the installer and the uninstaller "[i % 34]));
  // Zeros at multiples of 7 break up a rising sequence cut to 8 bits: i = 0, 1, 2 give 0, 9, 18.
  for (int i = 0; i < 400; ++i) mixed.push_back(static_cast<uint8_t>(i % 7 == 0 ? 0 : (i * 37) >> 2));
  ok &= Write(dir, "block_decode_fuzz", "empty", Block({}));
  ok &= Write(dir, "block_decode_fuzz", "runs", Block(runs));
  ok &= Write(dir, "block_decode_fuzz", "text", Block(text));
  ok &= Write(dir, "block_decode_fuzz", "mixed", Block(mixed));
  if (!ok) std::fprintf(stderr, "make_seeds: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
