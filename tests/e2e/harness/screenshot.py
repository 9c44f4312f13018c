"""Screenshots of the X display as pixels: binary PPM (P6) files as ImageMagick's import writes them."""

import subprocess
from pathlib import Path


class Screenshot:
    def __init__(self, path):
        self.path = Path(path)
        data = self.path.read_bytes()
        fields, pos = [], 0
        while len(fields) < 4:  # magic, width, height, maximum; '#' comments may come between
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError(f"{path} is no 8-bit binary PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:pos + 1 + 3 * self.width * self.height]

    def pixel(self, x, y):
        """(red, green, blue) of the pixel at screen position x, y."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"({x}, {y}) is outside {self.width}x{self.height}")
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])


def take_screenshot(display, path):
    """Captures the whole display (e.g. ':5') into path and returns it as a Screenshot."""
    subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", f"ppm:{path}"],
                   check=True, timeout=30, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return Screenshot(path)
