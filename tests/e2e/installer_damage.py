"""Edits a built installer field by field, to test how the runtime meets a damaged archive.

    inst = InstallerFile(path)
    inst.set_header("magic", 0)            # the ArchiveHeader fields by name
    inst.set_pe("NumberOfSections", 3)     # the PE fields the runtime reads
    inst.set_section("PointerToRawData", 0)
    inst.payload_byte(10, 0x55, fix_checksum=True)
    inst.save()                            # back to the same file (or save(other_path))

Only in-section payloads (no DataInFile, no volumes) can be edited with payload_byte.
"""

import struct

HEADER_FIELDS = ["magic", "version", "settings_size", "settings_key", "stub_checksum", "section_data_size",
                 "file_count", "payload_size", "payload_checksum"]
SIGNED = {"section_data_size", "file_count", "payload_size"}
SECTION_FIELDS = {"Name": (0, "8s"), "VirtualSize": (8, "<I"), "VirtualAddress": (12, "<I"),
                  "SizeOfRawData": (16, "<I"), "PointerToRawData": (20, "<I")}


def checksum32(data):
    """The archive's additive checksum (see startup/checksum32.h)."""
    n = len(data)
    s = 0x79E2BC9D
    if n == 0:
        return s
    whole = n // 4 * 4
    s += sum(struct.unpack_from(f"<{whole // 4}I", data)) if whole else 0
    for b in data[whole:]:
        s += b - 256 if b >= 128 else b
    return (s + n) & 0xFFFFFFFF


def xor_scramble(data, key):
    out = bytearray(data)
    whole = len(out) // 4 * 4
    for i in range(0, whole, 4):
        struct.pack_into("<I", out, i, struct.unpack_from("<I", out, i)[0] ^ key)
    for i in range(whole, len(out)):
        out[i] ^= (key >> (8 * (i - whole))) & 0xFF
    return bytes(out)


class InstallerFile:
    def __init__(self, path):
        self.path = path
        self.data = bytearray(open(path, "rb").read())
        self.pe = struct.unpack_from("<H", self.data, 0x3C)[0]
        count = struct.unpack_from("<H", self.data, self.pe + 6)[0]
        table = self.pe + 24 + struct.unpack_from("<H", self.data, self.pe + 20)[0]
        self.entry = next(table + 40 * i for i in range(count)
                          if self.data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0") == b".tolp")
        self.section = self.get_section("PointerToRawData")

    # PE headers
    def set_pe(self, field, value):
        offset, fmt = {"e_lfanew": (0x3C, "<H"), "NumberOfSections": (self.pe + 6, "<H"),
                       "SizeOfOptionalHeader": (self.pe + 20, "<H")}[field]
        struct.pack_into(fmt, self.data, offset, value)

    def get_section(self, field):
        offset, fmt = SECTION_FIELDS[field]
        return struct.unpack_from(fmt, self.data, self.entry + offset)[0]

    def set_section(self, field, value):
        offset, fmt = SECTION_FIELDS[field]
        struct.pack_into(fmt, self.data, self.entry + offset, value)

    # ArchiveHeader and FileSizeList
    def header(self, field):
        fmt = "<i" if field in SIGNED else "<I"
        return struct.unpack_from(fmt, self.data, self.section + 4 * HEADER_FIELDS.index(field))[0]

    def set_header(self, field, value):
        fmt = "<i" if field in SIGNED and value < 0 else "<I"
        struct.pack_into(fmt, self.data, self.section + 4 * HEADER_FIELDS.index(field), value)

    def set_file_size(self, index, value):
        struct.pack_into("<I", self.data, self.section + 36 + 4 * index, value)

    @property
    def payload_offset(self):
        return 36 + 4 * self.header("file_count") + self.header("settings_size")

    def settings(self):
        start = self.section + 36 + 4 * self.header("file_count")
        return start, self.data[start:start + self.header("settings_size")]

    def rekey_settings(self, key):
        """Masks the settings block with another key and stores that key: the block still decodes, but its
        checksum no longer matches the key."""
        start, stored = self.settings()
        block = xor_scramble(bytes(stored), self.header("settings_key"))
        self.data[start:start + len(stored)] = xor_scramble(block, key)
        self.set_header("settings_key", key)

    # Payload (in the section)
    def payload(self):
        start = self.section + self.payload_offset
        return start, self.data[start:start + self.header("payload_size")]

    def fix_payload_checksum(self):
        _, payload = self.payload()
        self.set_header("payload_checksum", checksum32(bytes(payload)))

    def payload_byte(self, index, value, fix_checksum=False):
        start, _ = self.payload()
        self.data[start + index] = value
        if fix_checksum:
            self.fix_payload_checksum()

    def fix_stub_checksum(self):
        self.set_header("stub_checksum", checksum32(bytes(self.data[:self.section])))

    def save(self, path=None):
        with open(path or self.path, "wb") as f:
            f.write(self.data)
