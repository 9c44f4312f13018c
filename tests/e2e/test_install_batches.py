"""The author's batches at their steps of an installation: before the files, after the registration and at
the end, each with its command-line additions, seeing the folder variables even in a folder whose name
holds command characters; and the console they run in, hidden only for a quiet batch."""

import shutil

import pytest

from harness import build_root, command_line, windows_path
from products import build_product

MANIFEST = r'''
[product]
name = "Batch Product"
install_dir = "{folder}"

[flags]
no_installer_window = true
quiet_pre_install_batch = true
quiet_post_install_batch = true
quiet_exit_batch = true

[batch]
pre_install = "if not exist \"%InstallDir%\\a.txt\" echo pre>> C:\\batches.txt\nset InstallD>> C:\\batches.txt"
post_install = "if exist \"%InstallDir%\\a.txt\" echo post sees a.txt>> C:\\batches.txt\n@pause"
exit = "echo exit>> C:\\batches.txt"

[[file]]
source = "a.txt"
'''

ADDITIONS = ' /b1:"echo b1>> C:\\batches.txt" /b2:"echo b2>> C:\\batches.txt" /b3:"echo b3>> C:\\batches.txt"'


@pytest.mark.parametrize("folder", ["C:\\Smith & Co", "C:\\Program Files (x86)\\Batch Product"])
def test_batches_run_at_their_steps_with_their_additions(wine, tmp_path, folder):
    manifest = MANIFEST.replace("{folder}", folder.replace("\\", "\\\\"))
    installer = build_product(tmp_path / "product", manifest, {"a.txt": b"a"})
    run = wine.robot(command_line(installer, "/a") + ADDITIONS, "exit 1", timeout=120)
    assert run.ok, run.summary()
    lines = wine.unix_path(r"C:\batches.txt").read_bytes().decode("latin-1").split("\r\n")
    assert [line.rstrip() for line in lines] == ["pre", f"InstallDir={folder}", "InstallDrive=C:", "b1",
                                                 "post sees a.txt", "b2", "exit", "b3", ""]
    assert wine.read_file(folder + r"\a.txt") == "a"
    assert not wine.unix_path(folder + r"\TOLPBAT.BAT").exists()
    assert not list(wine.unix_path(r"C:\\").glob("injected*"))


# Stands in for the command interpreter (through ComSpec): testprog_startinfo writes down how its window was
# to start.
STAND_IN = r"C:\Program Files\Stand-in Shell\cmd.exe"
STARTF_USESHOWWINDOW, SW_HIDE = 0x1, 0


def install_interpreter(wine):
    target = wine.unix_path(STAND_IN)
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(build_root() / "win32" / "testprog_startinfo.exe", target)
    reg = wine.work / "comspec.reg"
    escaped = STAND_IN.replace("\\", "\\\\")
    reg.write_text(f'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Environment]\r\n"ComSpec"="{escaped}"\r\n', encoding="latin-1")
    assert wine.run("regedit", ["/s", windows_path(reg)]).exit_code == 0


CONSOLE = r'''
[product]
name = "Console Product"
install_dir = "C:\\Console Product"

[flags]
no_installer_window = true
automatic = true
{flags}

[batch]
post_install = "@pause\necho x"

[[file]]
source = "a.txt"
'''


@pytest.mark.parametrize("quiet", [False, True], ids=["shown", "quiet"])
def test_only_a_quiet_batch_hides_its_console_in_automatic_mode(wine, tmp_path, quiet):
    # Automatic mode drops the batch's PAUSE lines, but the console still shows unless the batch is quiet.
    install_interpreter(wine)
    manifest = CONSOLE.replace("{flags}", "quiet_post_install_batch = true" if quiet else "")
    installer = build_product(tmp_path / "product", manifest, {"a.txt": b"a"})
    run = wine.robot(command_line(installer), "exit 1", timeout=120)
    assert run.ok, run.summary()
    flags, show = (int(x) for x in wine.read_file(r"C:\startinfo.txt").split())
    if quiet:
        assert flags & STARTF_USESHOWWINDOW and show == SW_HIDE, (flags, show)
    else:
        assert not flags & STARTF_USESHOWWINDOW, (flags, show)
