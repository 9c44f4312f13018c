"""The files an installation deletes before it installs, each by its condition, a date the runtime cannot
read once a file matches it, and a cancel in the middle of an installation."""

import os
import subprocess
from datetime import datetime

import pytest

from harness import build_root, command_line
from products import build_product, read_log

DELETIONS = r'''
[product]
name = "Cleanup Product"
install_dir = "C:\\Cleanup"

[flags]
always_save_log = true
no_installer_window = true

[[delete]]
pattern = "*.tmp"
when = "date_until"
value = "1/1/2021 12:00"

[[delete]]
pattern = "logs\\*.log"
when = "size_at_least"
value = "1000"

[[delete]]
pattern = "nothing-*.x"
when = "date_is"
value = "1/1/2000"

[[delete]]
pattern = "*.old /s"

[[file]]
source = "new.txt"
'''


def make_file(path, size, when):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"x" * size)
    stamp = datetime.fromisoformat(when).timestamp()
    os.utime(path, (stamp, stamp))


def test_listed_files_are_deleted_by_their_conditions(wine, tmp_path):
    root = wine.unix_path(r"C:\Cleanup")
    files = {"early.tmp": (10, "2020-06-01T00:00:00"), "late.tmp": (10, "2022-06-01T00:00:00"),
             "logs/big.log": (1000, "2024-01-01T00:00:00"), "logs/small.log": (999, "2024-01-01T00:00:00"),
             "a.old": (1, "2024-01-01T00:00:00"), "deep/er/b.old": (1, "2024-01-01T00:00:00")}
    for name, (size, when) in files.items():
        make_file(root / name, size, when)
    installer = build_product(tmp_path / "product", DELETIONS, {"new.txt": b"new"})
    # tolp refuses a date its runtime cannot read; the test helper writes one into the third record, which
    # the run must pass over since no file matches it.
    subprocess.run([str(build_root() / "host" / "tolp_script_variant"), str(installer.with_suffix(".toml")),
                    str(installer), str(build_root() / "win32" / "varnobe.exe"), "deletion_value=2:not a date"],
                   check=True, timeout=60)
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()
    left = sorted(p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file())
    assert left == ["Install.LOG", "late.tmp", "logs/small.log", "new.txt"]
    [section] = read_log(wine, r"C:\Cleanup\Install.LOG")
    deleted = [line for line in section if line.startswith("Deleted file: ")]
    assert deleted == [r"Deleted file: C:\Cleanup\early.tmp", r"Deleted file: C:\Cleanup\logs\big.log",
                       r"Deleted file: C:\Cleanup\a.old", r"Deleted file: C:\Cleanup\deep\er\b.old"]


UNREADABLE_DATE = r'''
[product]
name = "Dated Product"
install_dir = "C:\\Dated"

[flags]
no_installer_window = true

[[delete]]
pattern = "*.dat"
when = "date_from"
value = "1/1/2021 12:00"

[messages.English]
13 = "Broken setup, code %d."

[[file]]
source = "new.txt"
'''


def test_an_unreadable_date_ends_the_run_with_error_65_once_a_file_matches(wine, tmp_path):
    root = wine.unix_path(r"C:\Dated")
    make_file(root / "match.dat", 1, "2022-01-01T00:00:00")
    installer = build_product(tmp_path / "product", UNREADABLE_DATE, {"new.txt": b"new"})
    # tolp refuses the date; the test helper writes it into the record.
    subprocess.run([str(build_root() / "host" / "tolp_script_variant"), str(installer.with_suffix(".toml")),
                    str(installer), str(build_root() / "win32" / "varnobe.exe"), "deletion_value=0:not a date"],
                   check=True, timeout=60)
    run = wine.fatal_run(command_line(installer, "/a"))
    assert run.only_box(caption="FATAL ERROR").text == "Broken setup, code 65."
    # The run ends before it deletes or installs anything.
    assert (root / "match.dat").exists()
    assert not (root / "new.txt").exists()


CANCEL = r'''
[product]
name = "Cancel Product"
install_dir = "C:\\Cancelled"
minimum_step_time = 5000
uninstall_key = "Cancel Key"
uninstaller_name = "Uninstall.exe"

[flags]
register_uninstall = true
no_opening_prompt = true
no_installer_window = true

[[file]]
source = "a.txt"

[[file]]
source = "b.txt"
'''


def test_cancel_after_the_files_ends_the_run_and_keeps_them(wine, tmp_path):
    installer = build_product(tmp_path / "product", CANCEL, {"a.txt": b"a", "b.txt": b"b"})
    run = wine.robot(command_line(installer), '''
        timeout 60
        window caption="Cancel Product Setup" ctl1011*="Registering Cancel Product"
        click 1003
        box text="Do you really want to cancel the installation of Cancel Product?"
        answer yes
        exit 1
    ''', timeout=120)
    assert run.ok, run.summary()
    assert wine.read_file(r"C:\Cancelled\a.txt") == "a"
    assert wine.read_file(r"C:\Cancelled\b.txt") == "b"
    assert not wine.unix_path(r"C:\Cancelled\Install.LOG").exists()
    assert not wine.registry.has_key(r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Cancel Key")


@pytest.mark.parametrize("registers", [True, False])
def test_cancel_is_disabled_once_the_product_registers(wine, tmp_path, registers):
    manifest = CANCEL.replace("minimum_step_time = 5000", "minimum_step_time = 1500").replace(
        "no_opening_prompt = true", "no_opening_prompt = true\nno_completion_message = true")
    if not registers:  # nothing is left half made by a cancel: it stays possible up to the end
        manifest = manifest.replace("register_uninstall = true\n", "")
    installer = build_product(tmp_path / "product", manifest, {"a.txt": b"a", "b.txt": b"b"})
    # The files pass faster than their lines are painted, but the last one's stays for the step's wait.
    run = wine.robot(command_line(installer), r'''
        timeout 60
        window caption="Cancel Product Setup" ctl1011="b.txt -> C:\\Cancelled\\b.txt"
        window caption="Cancel Product Setup" ctl1011="The installation is complete."
        snapshot
        exit 1
    ''', timeout=120)
    assert run.ok, run.summary()
    last = [w for w in run.windows if w.caption == "Cancel Product Setup"][-1]
    assert last.control(1011).text == "The installation is complete."
    assert last.control(1003).enabled == (not registers)
