"""The runtime imports only DLLs that Windows always takes from the system folder: a downloaded installer
starts in the Downloads folder, where a DLL of another name would be loaded in place of the system's."""

import struct

from harness import build_root

SYSTEM_ONLY = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "ole32.dll", "msvcrt.dll"}


def imported_dlls(path):
    """The DLL names of the import and delay-import directories of a PE32 file."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    assert struct.unpack_from("<H", data, optional)[0] == 0x10B, "not PE32"
    sections = [struct.unpack_from("<IIII", data, optional + optional_size + 40 * i + 8) for i in range(count)]

    def offset(rva):
        for virtual_size, address, raw_size, raw_pointer in sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw_pointer + rva - address
        raise AssertionError(f"RVA {rva:#x} outside every section")

    def text(rva):
        start = offset(rva)
        return data[start:data.index(b"\0", start)].decode("ascii").lower()

    names = []
    for directory, entry_size, name_field in ((1, 20, 12), (13, 32, 4)):  # imports, delay imports
        rva, size = struct.unpack_from("<II", data, optional + 96 + 8 * directory)
        if not size:
            continue
        at = offset(rva)
        while any(data[at:at + entry_size]):
            names.append(text(struct.unpack_from("<I", data, at + name_field)[0]))
            at += entry_size
    return names


def test_runtime_imports_only_dlls_of_the_system_folder():
    names = imported_dlls(build_root() / "win32" / "varnobe.exe")
    assert "kernel32.dll" in names
    assert set(names) <= SYSTEM_ONLY, sorted(set(names) - SYSTEM_ONLY)
