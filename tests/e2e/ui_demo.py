"""Starting uidemo.exe (tests/robot/uidemo.cpp), the runtime's window and dialogs on demand, and building the
small bitmaps the window tests draw."""

import struct

from harness import command_line


def uidemo(win32_build, **options):
    """The raw command line of uidemo.exe with KEY=VALUE options."""
    return command_line(win32_build / "uidemo.exe", *(f"{k}={v}" for k, v in options.items()))


def write_bmp(path, width, height, color_at):
    """A 24-bit .BMP file; color_at(x, y) gives (red, green, blue) with y counted from the top."""
    row_size = (width * 3 + 3) // 4 * 4
    rows = []
    for y in reversed(range(height)):
        row = b"".join(bytes((b, g, r)) for r, g, b in (color_at(x, y) for x in range(width)))
        rows.append(row + b"\0" * (row_size - len(row)))
    bits = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    path.write_bytes(header + info + bits)
    return path


def near(actual, expected, tolerance=8):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))
