// varnobe_pack LINKED PACKED: writes the packed form of the linked varnobe.exe (tools/pack/image_packer.h).
// Run by the build after every link of the runtime.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "image_packer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: varnobe_pack LINKED PACKED\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> linked{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<uint8_t> packed;
  std::string error;
  if (!in || !PackImage(linked, packed, error)) {
    std::fprintf(stderr, "varnobe_pack: %s: %s\n", argv[1], in ? error.c_str() : "cannot read it");
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "varnobe_pack: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
