"""The drive variables of an installation run from another drive or from a network share, into a folder on
yet another drive: as texts expand them (read back from extra values of the uninstall record) and as the
batch sees them."""

import os

import pytest

from products import build_product

RECORD = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Drive Values"

MANIFEST = r'''
[product]
name = "Drive Values"
install_dir = "d:\\Apps\\Tool"
uninstaller_name = "Uninstall.exe"

[flags]
register_uninstall = true
automatic = true
no_installer_window = true

[batch]
post_install = "set Install> C:\\batch-values.txt"

[[file]]
source = "a.txt"

[[uninstall_value]]
name = "InstallDrive"
value = "%InstallDrive%"

[[uninstall_value]]
name = "InstallerDrive"
value = "[%InstallerDrive%]"

[[uninstall_value]]
name = "InstallerDir"
value = "%InstallerDir%"

[[uninstall_value]]
name = "InstallerFilepath"
value = "%InstallerFilepath%"
'''


def link_drive(wine, letter, folder):
    """Makes folder the prefix's drive letter, in place of whatever Wine found for it."""
    folder.mkdir(parents=True, exist_ok=True)
    link = wine.path / "dosdevices" / f"{letter}:"
    if link.is_symlink() or link.exists():
        link.unlink()
    os.symlink(folder, link)


def link_share(wine, server, share, folder):
    """Makes folder the prefix's \\\\server\\share."""
    servers = wine.path / "dosdevices" / "unc" / server
    servers.mkdir(parents=True, exist_ok=True)
    os.symlink(folder, servers / share)


# Each case: where the installer is started from; the texts %InstallerDrive%, %InstallerDir% and
# %InstallerFilepath% expand to (the folder and path in lower case, each in the forms allowed); and the batch's
# InstallerDrive line (None: the variable is not set).
CASES = {
    # A drive's root keeps its backslash.
    "drive": (r"e:\setup.exe", "[E]", ["e:\\"], [r"e:\setup.exe"], "InstallerDrive=E:"),
    # Wine gives a program started from a share the module path "UNC\server\share\...".
    "share": (r"\\server\share\setup.exe", "[]", [r"\\server\share", r"unc\server\share"],
              [r"\\server\share\setup.exe", r"unc\server\share\setup.exe"], None),
}


@pytest.mark.parametrize("case", CASES)
def test_drives_of_the_installation_folder_and_the_installer(wine, tmp_path, case):
    started_from, installer_drive, installer_dirs, installer_paths, batch_line = CASES[case]
    link_drive(wine, "d", tmp_path / "drive_d")
    if case == "drive":
        link_drive(wine, "e", tmp_path / "drive_e")
        build_product(tmp_path / "drive_e", MANIFEST, {"a.txt": b"a"})
    else:
        link_share(wine, "server", "share", tmp_path / "share")
        build_product(tmp_path / "share", MANIFEST, {"a.txt": b"a"})
    run = wine.robot(f'"{started_from}"', "exit 1", cwd="C:\\", timeout=120)
    assert run.ok, run.summary()
    assert (tmp_path / "drive_d" / "Apps" / "Tool" / "a.txt").read_bytes() == b"a"

    values = wine.registry.values(RECORD)
    assert values["InstallDrive"] == "D:"
    assert values["InstallerDrive"] == installer_drive
    assert values["InstallerFilepath"].lower() in installer_paths, values
    assert values["InstallerDir"].lower() in installer_dirs, values

    batch = wine.unix_path(r"C:\batch-values.txt").read_bytes().decode("latin-1").split("\r\n")
    assert "InstallDrive=D:" in batch, batch
    assert [line for line in batch if line.startswith("InstallerDrive=")] == ([batch_line] if batch_line else []), batch
