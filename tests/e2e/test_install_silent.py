"""A silent installation (/a) of a product built with tolp: every file where its kind puts it, with its
time and attributes, and the section it appends to Install.LOG."""

import os
import re
from datetime import datetime
from zoneinfo import ZoneInfo

from harness import command_line
from products import build_product, read_log

ZONE = "Asia/Tokyo"  # not UTC, so a file time written as UTC shows

MANIFEST = r'''
[product]
name = "Silent Product"
publisher = "Varnobe Tests"
version = "1.0"
install_dir = "C:\\Silent Product"
uninstall_subdir = "Uninstall"
uninstaller_name = "Uninstall.exe"

[flags]
register_uninstall = true
always_save_log = true
detailed_log = true
no_installer_window = true

[[file]]
source = "a.txt"
time = 2024-05-01T12:34:56
attributes = ["read_only"]

[[file]]
source = "guide.txt"
name = "docs\\deep\\guide.txt"
time = 2023-01-02T03:04:05

[[file]]
source = "shared.dat"
kind = "shared"

[[file]]
source = "old-name.txt"
destination = "new-name.txt"

[[file]]
source = "beside.txt"
in_uninstall_dir = true

[[file]]
source = "folder.txt"
destination = "%InstallDir%\\extra\\"

[[file]]
source = "tool.bin"
kind = "versioned"
version = "1.0"
'''

FILES = {"a.txt": b"alpha", "guide.txt": b"guide " * 1000, "shared.dat": bytes(range(256)),
         "old-name.txt": b"renamed", "beside.txt": b"beside", "folder.txt": b"in a folder", "tool.bin": b"\0tool"}


def local_epoch(text):
    return datetime.fromisoformat(text).replace(tzinfo=ZoneInfo(ZONE)).timestamp()


def test_silent_install_places_every_file_and_logs_it(wine, tmp_path):
    installer = build_product(tmp_path / "product", MANIFEST, FILES)
    wine.env["TZ"] = ZONE
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()
    assert run.boxes == []

    root = wine.unix_path(r"C:\Silent Product")
    shared = wine.unix_path(r"C:\Program Files\Common Files\Varnobe Tests")
    expected = {root / "a.txt": b"alpha", root / "docs/deep/guide.txt": FILES["guide.txt"],
                shared / "shared.dat": FILES["shared.dat"], root / "new-name.txt": b"renamed",
                root / "Uninstall/beside.txt": b"beside", root / "extra/folder.txt": b"in a folder",
                root / "tool.bin": b"\0tool"}
    for path, content in expected.items():
        assert path.read_bytes() == content, path
    assert (root / "a.txt").stat().st_mtime == local_epoch("2024-05-01T12:34:56")
    assert (root / "docs/deep/guide.txt").stat().st_mtime == local_epoch("2023-01-02T03:04:05")
    assert not os.access(root / "a.txt", os.W_OK) or (root / "a.txt").stat().st_mode & 0o222 == 0

    [section] = read_log(wine, r"C:\Silent Product\Uninstall\Install.LOG")
    assert section[0] == "Installation log for: Silent Product"
    assert re.fullmatch(r"Install date: \d{1,2}-[A-Z][a-z]{2}-\d{4} \d{1,2}:\d\d:\d\d[ap]", section[1]), section[1]
    assert section[2:7] == ["Install type: New", r"Install location: C:\Silent Product", "Installer version: 16.0",
                            "Product version: 1.0", ""]
    assert section[7:] == [
        r"a.txt -> C:\Silent Product\a.txt",
        r"docs\deep\guide.txt -> C:\Silent Product\docs\deep\guide.txt",
        r"shared.dat -> C:\Program Files\Common Files\Varnobe Tests\shared.dat",
        r"new-name.txt -> C:\Silent Product\new-name.txt",
        r"beside.txt -> C:\Silent Product\Uninstall\beside.txt",
        r"folder.txt -> C:\Silent Product\extra\folder.txt",
        r"tool.bin -> C:\Silent Product\tool.bin",
        "", "Installation Complete", "", ""]


OUTSIDE = r'''
[product]
name = "Outside Product"
install_dir = "C:\\Outside Product"
uninstaller_name = "Uninstall.exe"

[flags]
register_uninstall = true
no_installer_window = true

[[file]]
source = "doc.txt"
destination = "%DocumentDir%\\Outside Docs\\"
'''


def test_a_new_folder_outside_the_installation_folder_is_listed_for_uninstallation(wine, tmp_path):
    installer = build_product(tmp_path / "product", OUTSIDE, {"doc.txt": b"doc"})
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()
    documents = wine.registry.value(r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders",
                                    "Personal")
    folder = documents + r"\Outside Docs"
    assert wine.read_file(folder + r"\doc.txt") == "doc"
    # The folder this run made is listed ("~") with the file, so that the uninstaller takes both away.
    data = wine.unix_path(r"C:\Outside Product\Uninstall.DAT").read_bytes().decode("latin-1")
    listed = [line.lower() for line in data.split("\r\n\r\n")[0].split("\r\n")]
    assert ("~" + folder).lower() in listed, data
    assert (folder + r"\doc.txt").lower() in listed, data

    record = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Outside Product"
    run = wine.robot(wine.registry.value(record, "QuietUninstallString"), "exit 1")
    assert run.ok, run.summary()
    assert not wine.unix_path(folder).exists()
