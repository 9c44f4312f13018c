"""Which existing files an installation replaces: the version rule on real version resources, the date rule,
and the overwrite modes, each with its line in Install.LOG."""

import os
import shutil
from datetime import datetime

from harness import build_root, command_line
from products import build_product, read_log

# Each case: an existing file (a test DLL or plain bytes, and its time), the entry's settings, and whether
# the entry's bytes end up in the file.
CASES = [
    # name, existing, existing time, entry settings, replaced
    ("older-version.dll", "version_2050.dll", "2024-01-01", 'kind = "versioned"\nversion = "2.0.4"', False),
    ("same-version.dll", "version_2050.dll", "2020-01-01", 'kind = "versioned"\nversion = "2.0.5.0"', False),
    ("newer-version.dll", "version_2050.dll", "2020-01-01", 'kind = "versioned"\nversion = "2.0.10"', True),
    ("dotted-version.dll", "version_205.dll", "2020-01-01", 'kind = "versioned"\nversion = "2.0.6"', True),
    ("newer-but-older-date.dll", "version_2050.dll", "2025-01-01", 'kind = "versioned"\nversion = "3.0"', False),
    ("no-resource.dll", "version_none.dll", "2020-01-01", 'kind = "versioned"\nversion = "1.0"', True),
    ("if-missing.txt", b"kept", "2020-01-01", 'overwrite = "if_missing"', False),
    ("never.txt", b"kept", "2020-01-01", 'overwrite = "never"', False),
    ("always.txt", b"old", "2030-01-01", "", True),
]
ENTRY_TIME = "2024-06-01T10:00:00"

LOG_LINES = {
    "older-version.dll": " was not installed because its version is not newer.",
    "same-version.dll": " was not installed because its version is not newer.",
    "newer-version.dll": " is out of date and will be replaced.",
    "dotted-version.dll": " is out of date and will be replaced.",
    "newer-but-older-date.dll": " was not installed because its date is not newer.",
    "no-resource.dll": " is out of date and will be replaced.",
}


def manifest():
    lines = ['[product]', 'name = "Rules Product"', 'install_dir = "C:\\\\Rules"', '',
             '[flags]', 'always_save_log = true', 'no_installer_window = true']
    for name, _, _, settings, _ in CASES:
        lines += ['', '[[file]]', f'source = "{name}"', f'time = {ENTRY_TIME}', settings]
    return "\n".join(lines) + "\n"


def test_existing_files_are_replaced_by_version_date_and_mode(wine, tmp_path):
    root = wine.unix_path(r"C:\Rules")
    root.mkdir()
    dlls = build_root() / "win32" / "tests" / "wine"
    for name, existing, when, _, _ in CASES:
        target = root / name
        if isinstance(existing, bytes):
            target.write_bytes(existing)
        else:
            shutil.copyfile(dlls / existing, target)
        stamp = datetime.fromisoformat(when).timestamp()
        os.utime(target, (stamp, stamp))
    before = {name: (root / name).read_bytes() for name, *_ in CASES}
    installer = build_product(tmp_path / "product", manifest(), {name: f"new {name}".encode() for name, *_ in CASES})
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()

    for name, _, _, _, replaced in CASES:
        expected = f"new {name}".encode() if replaced else before[name]
        assert (root / name).read_bytes() == expected, name
    [section] = read_log(wine, r"C:\Rules\Install.LOG")
    for name, ending in LOG_LINES.items():
        assert f"C:\\Rules\\{name}{ending}" in section, name
    assert not any(line.startswith(r"C:\Rules\always.txt") for line in section)
