"""Reads a Wine prefix's registry from its .reg files (user.reg, system.reg, userdef.reg).

Read after the run: wine-run ends the wineserver, which writes the files. Paths take the usual root names
and abbreviations: HKCU, HKLM, HKCR (HKLM\\Software\\Classes), HKU\\.Default.
"""

import re
from pathlib import Path

REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ = 1, 2, 3, 4, 7

_ROOTS = {
    "HKCU": ("user.reg", ""), "HKEY_CURRENT_USER": ("user.reg", ""),
    "HKLM": ("system.reg", ""), "HKEY_LOCAL_MACHINE": ("system.reg", ""),
    "HKCR": ("system.reg", "Software\\Classes"), "HKEY_CLASSES_ROOT": ("system.reg", "Software\\Classes"),
}
_ESCAPES = {"a": "\a", "b": "\b", "e": "\x1b", "f": "\f", "n": "\n", "r": "\r", "t": "\t", "v": "\v",
            "0": "\0", "\\": "\\", '"': '"'}


def _unescape(text, pos, end_char):
    """Reads a Wine registry string from text[pos:] up to end_char; returns (string, position after)."""
    out = []
    while pos < len(text) and text[pos] != end_char:
        c = text[pos]
        if c != "\\":
            out.append(c)
            pos += 1
            continue
        pos += 1
        c = text[pos] if pos < len(text) else ""
        if c == "x":
            m = re.match(r"[0-9a-fA-F]{1,4}", text[pos + 1:])
            out.append(chr(int(m.group(0), 16)) if m else "x")
            pos += 1 + (len(m.group(0)) if m else 0)
        elif c in "01234567" and re.match(r"[0-7]{2,3}", text[pos:]):
            m = re.match(r"[0-7]{1,3}", text[pos:])
            out.append(chr(int(m.group(0), 8)))
            pos += len(m.group(0))
        else:
            out.append(_ESCAPES.get(c, c))
            pos += 1
    return "".join(out), pos + 1


def _value(data):
    """Returns (type, python value) of the text after '=' in a .reg value line."""
    if data.startswith('"'):
        return REG_SZ, _unescape(data, 1, '"')[0]
    if data.startswith("dword:"):
        return REG_DWORD, int(data[6:14], 16)
    m = re.match(r"str\(([0-9a-f]+)\):\"", data)
    if m:
        kind, text = int(m.group(1), 16), _unescape(data, m.end(), '"')[0]
        if kind == REG_MULTI_SZ:
            return kind, [s for s in text.split("\0") if s]
        return kind, text
    m = re.match(r"hex(?:\(([0-9a-f]+)\))?:", data)
    if m:
        kind = int(m.group(1), 16) if m.group(1) else REG_BINARY
        raw = bytes(int(b, 16) for b in data[m.end():].replace(" ", "").split(",") if b)
        if kind in (REG_SZ, REG_EXPAND_SZ):
            return kind, raw.decode("utf-16-le").rstrip("\0")
        if kind == REG_MULTI_SZ:
            return kind, [s for s in raw.decode("utf-16-le").split("\0") if s]
        return kind, raw
    return 0, data


def _read(path):
    """{lowercase key path: (key path, {lowercase value name: (name, type, value)})} of one .reg file."""
    keys = {}
    current = None
    lines = Path(path).read_text(encoding="utf-8", errors="replace").split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        while line.endswith("\\") and i < len(lines) and not line.startswith("["):
            line = line[:-1] + lines[i].strip()
            i += 1
        if line.startswith("["):
            name = _unescape(line, 1, "]")[0]
            current = {}
            keys[name.lower()] = (name, current)
        elif current is not None and (line.startswith('"') or line.startswith("@=")):
            if line.startswith("@="):
                name, pos = "", 1
            else:
                name, pos = _unescape(line, 1, '"')
            kind, value = _value(line[pos + 1:])
            current[name.lower()] = (name, kind, value)
    return keys


class Registry:
    """The registry of one prefix, read afresh on every call."""

    def __init__(self, prefix):
        self.prefix = Path(prefix)

    def _split(self, path):
        root, _, rest = path.strip("\\").partition("\\")
        if root.upper() in ("HKU", "HKEY_USERS") and rest.lower().startswith(".default"):
            return "userdef.reg", rest[len(".default"):].strip("\\")
        if root.upper() not in _ROOTS:
            raise ValueError(f"unknown registry root in {path!r}")
        file, base = _ROOTS[root.upper()]
        return file, "\\".join(p for p in (base, rest) if p)

    def _key(self, path):
        file, key = self._split(path)
        entry = _read(self.prefix / file).get(key.lower())
        return entry[1] if entry else None

    def has_key(self, path):
        return self._key(path) is not None

    def values(self, path):
        """{name: value} of the key, or None when the key does not exist. The default value is ''."""
        key = self._key(path)
        return None if key is None else {name: value for name, _, value in key.values()}

    def value(self, path, name=""):
        """The value's Python form (str, int, bytes, list of str), or None when it or its key is missing."""
        key = self._key(path)
        entry = key.get(name.lower()) if key else None
        return entry[2] if entry else None

    def value_type(self, path, name=""):
        key = self._key(path)
        entry = key.get(name.lower()) if key else None
        return entry[1] if entry else None

    def subkeys(self, path):
        """Names of the direct subkeys that the file lists (keys with values or timestamps of their own)."""
        file, key = self._split(path)
        prefix = key.lower() + "\\" if key else ""
        names = set()
        for lower, (name, _) in _read(self.prefix / file).items():
            if lower.startswith(prefix) and lower != key.lower():
                names.add(name[len(prefix):].split("\\")[0])
        return sorted(names, key=str.lower)
