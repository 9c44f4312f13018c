"""Files in use at installation: a file another program holds open without sharing is replaced at the next
restart, and so is one whose deletion the run registered for the restart and then installs again (without
trying to write it now, since the restart would delete it). Both wait in PendingFileRenameOperations
(Windows XP) or in wininit.ini (Windows 98); the log accounts for them, the restart question follows at the
end, and the next start of Windows puts the new files in place. A deletion alone waits in a wininit.ini of
its own. In automatic mode, without being told to ask, the run restarts Windows without a question, once
the exit batch has run."""

import re

import pytest

from harness import command_line
from products import build_product, read_log, while_held

MANIFEST = r'''
[product]
name = "Restart Product"
install_dir = "C:\\Restart Product"

[flags]
always_save_log = true
no_installer_window = true
replace_at_restart = true
ask_restart_in_automatic_mode = true

[[delete]]
pattern = "listed for deletion.dat"
at_restart = true

[[file]]
source = "held file.dat"

[[file]]
source = "listed for deletion.dat"

[[file]]
source = "free.txt"
'''

FOLDER = "C:\\Restart Product"
HELD = FOLDER + "\\held file.dat"  # open without sharing: neither written nor deleted now
LISTED = FOLDER + "\\listed for deletion.dat"  # open as well, and listed for deletion at the restart
SESSION_MANAGER = r"HKLM\System\CurrentControlSet\Control\Session Manager"


def registered_temporary(section, target):
    """The temporary file the log names for the target's replacement."""
    text = "\r\n".join(section)
    found = re.search(re.escape(f'"{target}" has been successfully registered for replacement.\r\n') +
                      r'Temporary file is "([^"]+)"\r\nReboot will be required\.\r\n', text)
    assert found, text
    return found.group(1)


@pytest.mark.parametrize("wine_version", ["winxp", "win98"])
def test_files_in_use_are_replaced_at_the_restart(wine, tmp_path, wine_version):
    folder = wine.unix_path(FOLDER)
    folder.mkdir()
    (folder / "held file.dat").write_bytes(b"old held")
    (folder / "listed for deletion.dat").write_bytes(b"old listed")
    files = {"held file.dat": b"new held", "listed for deletion.dat": b"new listed", "free.txt": b"free"}
    installer = build_product(tmp_path / "product", MANIFEST, files)
    holder = while_held(command_line(installer, "/a"), "report:C:\\short paths.txt", "lock:" + HELD,
                        "lock:" + LISTED)
    # Automatic mode asks nothing, but bit 41 keeps the restart question: answered No, nothing restarts.
    run = wine.robot(holder, '''
        box caption="Restart Product Setup" text*="Windows must be restarted to complete the installation"
        answer no
        exit 1
    ''', step_timeout=60)
    assert run.ok, run.summary()
    short_held, short_listed = wine.read_file(r"C:\short paths.txt").splitlines()

    assert wine.read_file(HELD) == "old held"
    assert wine.read_file(LISTED) == "old listed"
    assert wine.read_file(FOLDER + "\\free.txt") == "free"
    [section] = read_log(wine, FOLDER + "\\Install.LOG")
    text = "\r\n".join(section)
    assert f"File '{LISTED}' will be deleted after rebooting: " in text
    assert f"\r\nFailed to create {HELD}\r\nSharing violation.\r\n" in text
    assert f"Failed to create {LISTED}" not in text
    held_temporary = registered_temporary(section, HELD)
    listed_temporary = registered_temporary(section, LISTED)
    for temporary in (held_temporary, listed_temporary):
        # Beside the targets, so that the restart's rename stays on their volume.
        assert temporary.lower().startswith(short_held.rsplit("\\", 1)[0].lower() + "\\"), temporary
    assert sorted(p.read_bytes() for p in folder.glob("vnb*.tmp")) == [b"new held", b"new listed"]

    # The deletion registered first is carried out first (XP), or gives way to the replacement (98): by the
    # short name, it would bring the file back under that name.
    if wine_version == "winxp":
        assert wine.registry.value(SESSION_MANAGER, "PendingFileRenameOperations") == [
            "\\??\\" + LISTED,
            "\\??\\" + held_temporary, "!\\??\\" + HELD,
            "\\??\\" + listed_temporary, "!\\??\\" + LISTED,
        ]
    else:
        assert wine.unix_path(r"C:\windows\wininit.ini").read_bytes().decode("latin-1") == (
            f"\r\n[rename]\r\n{short_held}={held_temporary}\r\n{short_listed}={listed_temporary}")

    restart = wine.run("wineboot", ["-r"])
    assert restart.exit_code == 0, restart.stderr
    assert wine.read_file(HELD) == "new held"
    assert wine.read_file(LISTED) == "new listed"
    assert list(folder.glob("vnb*.tmp")) == []
    assert wine.registry.value(SESSION_MANAGER, "PendingFileRenameOperations") in (None, [])
    assert not wine.unix_path(r"C:\windows\wininit.ini").exists()


UNASKED = r'''
[product]
name = "Reboot Product"
install_dir = "C:\\Reboot Product"

[flags]
always_save_log = true
no_installer_window = true
quiet_exit_batch = true

[batch]
exit = "echo exit batch>> C:\\exit-batch.txt"

[[delete]]
pattern = "held.dat"
at_restart = true

[[file]]
source = "a.txt"
'''


def test_automatic_mode_restarts_without_a_question_after_the_exit_batch(wine, tmp_path):
    folder = wine.unix_path(r"C:\Reboot Product")
    folder.mkdir()
    (folder / "held.dat").write_bytes(b"held")
    installer = build_product(tmp_path / "product", UNASKED, {"a.txt": b"a"})
    # The held file's deletion waits for the restart, which makes one needed. Wine's ExitWindowsEx ends the
    # session by starting wineboot; the process trace shows it and the exit batch in the order started.
    wine.env["WINEDEBUG_OVERRIDE"] = "trace+process"
    holder = while_held(command_line(installer, "/a"), "lock:C:\\Reboot Product\\held.dat")
    run = wine.robot(holder, "exit", step_timeout=60)
    assert run.ok, run.summary()
    assert run.boxes == [], run.summary()
    assert wine.read_file(r"C:\exit-batch.txt").strip() == "exit batch"
    [section] = read_log(wine, r"C:\Reboot Product\Install.LOG")
    assert any("will be deleted after rebooting" in line for line in section), section
    started = [line for line in run.stderr.splitlines() if "CreateProcessInternalW" in line]
    batch = [i for i, line in enumerate(started) if "TOLPBAT.BAT" in line]
    restart = [i for i, line in enumerate(started) if "wineboot.exe --end-session" in line]
    assert batch and restart and batch[-1] < restart[0], "\n".join(started)


DELETING = r'''
[product]
name = "Deleting Product"
install_dir = "C:\\Deleting Product"

[flags]
no_installer_window = true
ask_restart_in_automatic_mode = true

[[delete]]
pattern = "held long name.dat"
at_restart = true

[[file]]
source = "free.txt"
'''


@pytest.mark.parametrize("wine_version", ["win98"])
def test_a_deletion_alone_makes_wininit_with_its_line(wine, tmp_path, wine_version):
    held = "C:\\Deleting Product\\held long name.dat"
    wine.unix_path(held).parent.mkdir()
    wine.unix_path(held).write_bytes(b"old")
    wininit = wine.unix_path(r"C:\windows\wininit.ini")
    if wininit.exists():
        wininit.unlink()
    installer = build_product(tmp_path / "product", DELETING, {"free.txt": b"free"})
    holder = while_held(command_line(installer, "/a"), r"report:C:\short.txt", "lock:" + held)
    run = wine.robot(holder, '''
        box text*="Windows must be restarted"
        answer no
        exit 1
    ''', step_timeout=60)
    assert run.ok, run.summary()
    short = wine.read_file(r"C:\short.txt").splitlines()[0]

    # A new wininit.ini holds the section and the deletion, by the file's short name, and nothing more.
    assert short != held
    assert wininit.read_bytes().decode("latin-1") == "\r\n[rename]\r\nNUL=" + short
    assert wine.read_file(held) == "old"
    restart = wine.run("wineboot", ["-r"])
    assert restart.exit_code == 0, restart.stderr
    assert not wine.unix_path(held).exists()
    assert not wininit.exists()
