"""Payloads read in pieces: files larger than the installer's piece (1 MiB), compressed or stored, in the
section, after it (data_in_file) or continued in volumes, installed byte for byte; damage in a large file's
data or in the record after it stops the run at that file, before any of it is written."""

import hashlib
import random
import struct

import pytest

from harness import command_line
from installer_damage import InstallerFile, checksum32
from products import build_product

MANIFEST = r'''
[product]
name = "Large Product"
publisher = "Varnobe Tests"
version = "1.0"
install_dir = "C:\\Large Product"

[flags]
no_installer_window = true
{flags}

[archive]
{archive}

[[file]]
source = "first.txt"

[[file]]
source = "noise.bin"
name = "data\\noise.bin"

[[file]]
source = "text.txt"
name = "data\\text.txt"

[[file]]
source = "last.txt"
'''


def files():
    rng = random.Random(15)
    noise = rng.randbytes(3 * 1024 * 1024 + 12345)
    words = [b"installer", b"volume", b"window", b"piece", b"archive", b"block"]
    text = b" ".join(rng.choice(words) for _ in range(500000))
    return {"first.txt": b"first", "noise.bin": noise, "text.txt": text, "last.txt": b"last"}


LAYOUTS = {
    "stored-in-section": ("", "data_in_file = false"),
    "stored-data-in-file": ("", "data_in_file = true"),
    "stored-volumes": ("", "volume_size = 1500000\ndata_in_file = false"),
    "compressed-in-section": ("compress_payload = true", "data_in_file = false"),
    "compressed-data-in-file": ("compress_payload = true", "data_in_file = true"),
    "compressed-volumes": ("compress_payload = true", "volume_size = 1500000\ndata_in_file = true"),
}


def build(tmp_path, layout):
    flags, archive = LAYOUTS[layout]
    content = files()
    installer = build_product(tmp_path / "product", MANIFEST.format(flags=flags, archive=archive), content)
    return installer, content


@pytest.mark.parametrize("layout", LAYOUTS)
def test_large_files_install_byte_for_byte(wine, tmp_path, layout):
    installer, content = build(tmp_path, layout)
    if "volumes" in layout:
        assert sorted(p.name for p in installer.parent.glob("*.ZEP")), "the product must have volumes"
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()
    assert run.boxes == []
    root = wine.unix_path(r"C:\Large Product")
    for name, where in (("first.txt", "first.txt"), ("noise.bin", "data/noise.bin"), ("text.txt", "data/text.txt"),
                        ("last.txt", "last.txt")):
        got = (root / where).read_bytes()
        assert hashlib.sha256(got).digest() == hashlib.sha256(content[name]).digest(), where


def damage(installer, content, what):
    """Damages the large file's data or the texts of its record, the payload checksum made to match again."""
    inst = InstallerFile(installer)
    start, payload = inst.payload()
    if what == "data":
        at = payload.find(content["noise.bin"][1000:1032])
        inst.data[start + at + 5] ^= 0x20
    else:
        # The texts after the large file's data lose their terminators: the record runs past the payload.
        at = payload.find(content["noise.bin"][-32:]) + 32 + 4 + 24
        for i in range(start + at, start + len(payload)):
            inst.data[i] = inst.data[i] or 0x41
    inst.fix_payload_checksum()
    inst.save()


@pytest.mark.parametrize("what, error", [("data", 100), ("record", 73)])
def test_damage_in_a_large_file_stops_at_it(wine, tmp_path, what, error):
    installer, content = build(tmp_path, "stored-data-in-file")
    damage(installer, content, what)
    run = wine.robot(command_line(installer, "/a"), 'box caption="FATAL ERROR"\nanswer ok\nexit 1')
    assert run.ok, run.summary()
    assert run.boxes[0].text.endswith(f"Error code: {error}")
    # As with a payload in memory: the entries before the damaged one are installed, the damaged one is not.
    root = wine.unix_path(r"C:\Large Product")
    assert (root / "first.txt").read_bytes() == b"first"
    assert not (root / "data" / "noise.bin").exists()


class BitWriter:
    """The block's bit stream: least-significant bit first, as the runtime reads it."""

    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.bits = 0

    def put(self, value, width):
        self.acc |= value << self.bits
        self.bits += width
        while self.bits >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.bits -= 8

    def varint(self, value, base, step):
        ones = 0
        while min(base + ones * step, 32) < 32 and value >= 1 << (base + ones * step):
            ones += 1
        self.put((1 << ones) - 1, ones + 1)  # the ones, then the 0 that ends the prefix
        self.put(value, min(base + ones * step, 32))

    def literals(self, data):
        self.put(0, 1)
        self.varint(len(data) - 1, 2, 2)
        if self.bits == 0:
            self.out += data
        else:
            for b in data:
                self.put(b, 8)

    def copy(self, length, distance):
        self.put(1, 1)
        self.put(0, 1)
        self.varint(length - 4, 2, 1)
        self.varint(distance - 4, 12, 2)

    def block(self, decoded_length):
        self.put(0, (8 - self.bits) % 8)
        return struct.pack("<Ii", 0x9EC72BA1, decoded_length) + bytes(self.out)


def test_block_reaching_beyond_the_window_is_decoded_whole(wine, tmp_path):
    # Two equal files of 17 MiB: a copy of the second from the first reaches back farther than 16 MiB.
    twin = random.Random(16).randbytes(17 * 1024 * 1024 + 1000)
    manifest = MANIFEST.format(flags="compress_payload = true", archive="data_in_file = true")
    content = {"first.txt": b"first", "noise.bin": twin, "text.txt": twin, "last.txt": b"last"}
    stored = InstallerFile(build_product(tmp_path / "stored", manifest.replace("compress_payload = true", ""),
                                         content))
    _, payload = stored.payload()
    first, second = payload.find(twin[:64]), payload.rfind(twin[:64])
    writer = BitWriter()
    writer.literals(bytes(payload[:second]))   # its count takes 40 bits: the bytes start on a byte
    writer.copy(len(twin), second - first)
    writer.literals(bytes(payload[second + len(twin):]))
    block = writer.block(len(payload))

    inst = InstallerFile(build_product(tmp_path / "compressed", manifest, content))
    start, _ = inst.payload()
    inst.data[start:] = block
    inst.set_header("payload_size", len(block))
    inst.set_header("payload_checksum", checksum32(block))
    inst.save()
    run = wine.robot(command_line(inst.path, "/a"), "exit 1")
    assert run.ok, run.summary()
    assert run.boxes == []
    root = wine.unix_path(r"C:\Large Product")
    assert (root / "data" / "noise.bin").read_bytes() == twin
    assert (root / "data" / "text.txt").read_bytes() == twin
    assert (root / "last.txt").read_bytes() == b"last"
