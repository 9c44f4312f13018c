"""varnobe.exe is stored packed and unpacks itself before anything else runs: a damaged packed stream stops
it with the corrupt-installer box and error code 40 (a damaged stub), before any of its code has run. The
program as linked, unpacked, makes installers that run the same."""

import struct

import pytest

from harness import command_line
from startup_installers import BUILT_IN, build_installer


def packed_stream(data):
    """File offset and size of the LZMA stream: in .text's place, its size in the packing record."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count, optional_size = struct.unpack_from("<HxxxxxxxxxxxxH", data, pe + 6)
    table = pe + 24 + optional_size
    sections = {bytes(data[at:at + 8]).rstrip(b"\0"): struct.unpack_from("<IIII", data, at + 8)
                for at in range(table, table + 40 * count, 40)}
    record = data.index(b"VNPACK1\0", sections[b".unpack"][3])
    return sections[b".text"][3], struct.unpack_from("<I", data, record + 12)[0]


@pytest.mark.parametrize("where", [0.0, 0.5, 0.999])
def test_a_damaged_program_shows_the_corrupt_installer_box(wine, win32_build, tmp_path, where):
    data = bytearray((win32_build / "varnobe.exe").read_bytes())
    at, size = packed_stream(data)
    data[at + 1 + int(where * (size - 2))] ^= 0x5A
    damaged = tmp_path / "damaged.exe"
    damaged.write_bytes(bytes(data))
    run = wine.fatal_run(r'"C:\setup.exe"', image=damaged)
    assert run.only_box(caption="FATAL ERROR").text == BUILT_IN.format(40)


@pytest.mark.parametrize("stub", ["varnobe.exe", "varnobe-linked.exe"])
def test_installers_of_the_packed_and_the_linked_program_run_alike(wine, tmp_path, stub):
    path = build_installer(tmp_path / "build", flags=("compress_payload",), stub=stub)
    run = wine.robot(command_line(path), "exit 1")
    assert run.ok, run.summary()
    assert run.boxes == [] and run.exit_code == 1
