"""Which existing files an installation replaces: the version rule on real version resources, the date rule,
and the overwrite modes, each with its line in Install.LOG; in the installation folder, the system folder
and the shared folder."""

import os
import shutil
from datetime import datetime

from harness import build_root, command_line
from products import build_product, read_log

ROOT = r"C:\Rules"
SYSTEM = r"C:\windows\system32"
SHARED = r"C:\Program Files\Common Files\Rules Shared"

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
    # A system file without a version resource falls back to the date rule: a newer one stays.
    ("rules-no-resource.dll", "version_none.dll", "2030-01-01", 'kind = "system"\nversion = "1.0"', False),
    # A shared entry whose time has no time of day is always newer than the file in place; with a time of
    # day the date rule decides.
    ("day-only.dat", b"old", "2030-01-01", 'kind = "shared"\ntime = 2024-06-01', True),
    ("full-time.dat", b"old", "2030-01-01", 'kind = "shared"', False),
]
ENTRY_TIME = "2024-06-01T10:00:00"  # for the entries whose settings give no time of their own

LOG_LINES = {
    "older-version.dll": " was not installed because its version is not newer.",
    "same-version.dll": " was not installed because its version is not newer.",
    "newer-version.dll": " is out of date and will be replaced.",
    "dotted-version.dll": " is out of date and will be replaced.",
    "newer-but-older-date.dll": " was not installed because its date is not newer.",
    "no-resource.dll": " is out of date and will be replaced.",
    "rules-no-resource.dll": " was not installed because its date is not newer.",
    "day-only.dat": " is out of date and will be replaced.",
    "full-time.dat": " is up to date.",
}


def folder_of(settings):
    """The folder the entry's kind puts it in."""
    if 'kind = "system"' in settings:
        return SYSTEM
    if 'kind = "shared"' in settings:
        return SHARED
    return ROOT


def manifest():
    # A registered product, since only such a product has a shared folder.
    lines = ['[product]', 'name = "Rules Product"', 'install_dir = "C:\\\\Rules"', 'shared_folder = "Rules Shared"',
             'uninstaller_name = "Uninstall.exe"', '', '[flags]', 'register_uninstall = true', 'always_save_log = true',
             'no_installer_window = true']
    for name, _, _, settings, _ in CASES:
        time = [] if "time =" in settings else [f"time = {ENTRY_TIME}"]
        lines += ['', '[[file]]', f'source = "{name}"', *time, settings]
    return "\n".join(lines) + "\n"


def test_existing_files_are_replaced_by_version_date_and_mode(wine, tmp_path):
    dlls = build_root() / "win32" / "tests" / "wine"
    targets = {name: wine.unix_path(folder_of(settings) + "\\" + name) for name, _, _, settings, _ in CASES}
    for name, existing, when, _, _ in CASES:
        target = targets[name]
        target.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(existing, bytes):
            target.write_bytes(existing)
        else:
            shutil.copyfile(dlls / existing, target)
        stamp = datetime.fromisoformat(when).timestamp()
        os.utime(target, (stamp, stamp))
    before = {name: target.read_bytes() for name, target in targets.items()}
    installer = build_product(tmp_path / "product", manifest(), {name: f"new {name}".encode() for name, *_ in CASES})
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()

    for name, _, _, _, replaced in CASES:
        expected = f"new {name}".encode() if replaced else before[name]
        assert targets[name].read_bytes() == expected, name
    [section] = read_log(wine, ROOT + r"\Install.LOG")
    settings_of = {name: settings for name, _, _, settings, _ in CASES}
    for name, ending in LOG_LINES.items():
        assert f"{folder_of(settings_of[name])}\\{name}{ending}" in section, (name, section)
    assert not any(line.startswith(ROOT + r"\always.txt") for line in section)
