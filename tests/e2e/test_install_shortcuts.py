"""Shortcuts of an installation, read back with lnkinfo (liblnk-utils): the settings' records and the file
entries' on the desktop, in the Start menu and in Startup, the uninstaller's three shortcuts, the desktop
shortcut folder with its Desktop.ini and icon, the Install.LOG lines and the uninstall file list.
Wine writes show-command 0 into every shortcut, so that field is not looked at."""

import os
import re
import subprocess

import pytest

from harness import command_line
from products import build_product, read_log

SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"
COMMON_FOLDERS = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"
LONG_NAME = "L" * 250  # with the desktop folder past the 259 characters of a shortcut path
PRICE = "Price \u20ac5"  # byte 0x80 in the ANSI code page

CURRENT_USER = r'''
[product]
name = "Shortcut Product"
publisher = "Varnobe Tests"
install_dir = "C:\\Shortcut Product"
uninstall_subdir = "Uninstall"
uninstaller_name = "Uninstall.exe"
start_menu_group = "Varnobe Tests\\Shortcuts"

[flags]
register_uninstall = true
always_save_log = true
detailed_log = true
no_installer_window = true
uninstaller_start_menu_shortcut = true
uninstaller_desktop_shortcut = true
uninstaller_shortcut_in_uninstall_dir = true

[[file]]
source = "tool.exe"
desktop_shortcut = true
shortcut_name = "Tool"
arguments = "/open %InstallDir%\\docs"
working_dir = "%InstallDir%\\docs"

[[file]]
source = "guide.txt"
name = "docs\\guide.txt"

[[shortcut]]
target = "not used.exe"
name = "Tools\\Notes"
arguments = '~"%WinDir%\notepad.exe" readme.txt'
working_dir = '  " %InstallDir%\docs " '
icon = "notes.ico"
desktop = true
start_menu = true
startup = true

[[shortcut]]
target = "%InstallDir%\\tool.exe"
working_dir = "C:\\Missing Folder"
desktop = true

[[shortcut]]
target = "%InstallDir%\\docs\\guide.txt"
name = "Guide.lnk"
desktop = true
permanent = true

[[shortcut]]
target = "%InstallDir%\\tool.exe"
name = "Price \u20ac5"
start_menu = true

[[shortcut]]
target = "%InstallDir%\\tool.exe"
name = "''' + LONG_NAME + '''"
desktop = true
'''


def lnk(wine, windows_path):
    """lnkinfo's fields of the shortcut at a Windows path of the prefix, by their names in its report."""
    path = wine.unix_path(windows_path)
    assert path.is_file(), windows_path
    done = subprocess.run(["lnkinfo", str(path)], capture_output=True, text=True, timeout=30)
    assert done.returncode == 0, done.stderr
    fields = {}
    for line in done.stdout.splitlines():
        m = re.match(r"\s+([A-Za-z][A-Za-z ]+?)\s*:\s(.*)$", line)
        if m:
            fields.setdefault(m.group(1), m.group(2).strip())
    return fields


def check_link(wine, path, target, arguments=None, working=None, icon=None):
    fields = lnk(wine, path)
    assert fields.get("Local path") == target, (path, fields)
    assert fields.get("Command line arguments") == arguments, (path, fields)
    assert fields.get("Working directory") == working, (path, fields)
    assert fields.get("Icon location") == (icon or target), (path, fields)


def uninstall_list(wine, folder):
    """The file lines of Uninstall.DAT, before its [Strings] section."""
    text = wine.unix_path(folder + r"\Uninstall.DAT").read_bytes().decode("latin-1")
    return text.split("\r\n\r\n[Strings]")[0].split("\r\n")


def ansi(text):
    """A text as Install.LOG holds it (ANSI bytes, read as latin-1)."""
    return text.encode("cp1252").decode("latin-1")


def test_shortcuts_of_the_settings_the_files_and_the_uninstaller(wine, tmp_path):
    installer = build_product(tmp_path / "product", CURRENT_USER, {"tool.exe": b"MZ tool", "guide.txt": b"guide"})
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()

    desktop = wine.registry.value(SHELL_FOLDERS, "Desktop")
    programs = wine.registry.value(SHELL_FOLDERS, "Programs") + r"\Varnobe Tests\Shortcuts"
    startup = wine.registry.value(SHELL_FOLDERS, "Startup")
    root, uninstall = r"C:\Shortcut Product", r"C:\Shortcut Product\Uninstall"
    notepad = wine.registry.value(r"HKLM\Software\Microsoft\Windows NT\CurrentVersion", "SystemRoot") + r"\notepad.exe"
    uninstaller = (uninstall + r"\Uninstall.exe", '/u:"Shortcut Product"')

    # The tilde form takes the target from the arguments; the icon goes under the uninstall folder; the
    # quoted working folder is cleaned; one record gives all three places.
    for folder in (desktop, programs, startup):
        check_link(wine, folder + r"\Tools\Notes.LNK", notepad, "readme.txt", root + r"\docs", uninstall + r"\notes.ico")
    # A record without a name is called after its target; a missing working folder becomes InstallDir.
    check_link(wine, desktop + r"\tool.exe.LNK", root + r"\tool.exe", working=root)
    # A name that has its ending keeps it; a file entry's shortcut expands its arguments.
    check_link(wine, desktop + r"\Guide.lnk", root + r"\docs\guide.txt", working=root)
    check_link(wine, desktop + r"\Tool.LNK", root + r"\tool.exe", r"/open C:\Shortcut Product\docs", root + r"\docs")
    # The ANSI name is converted by the code page: the euro sign is U+20AC in the file name.
    check_link(wine, programs + "\\" + PRICE + ".LNK", root + r"\tool.exe", working=root)
    # The uninstaller's shortcuts are made before it is written, and still point to it.
    for path in (desktop + r"\Uninstall Shortcut Product.LNK", programs + r"\Uninstall Shortcut Product.LNK",
                 uninstall + r"\Uninstall Shortcut Product.LNK"):
        check_link(wine, path, uninstaller[0], uninstaller[1], working=root if path.startswith(desktop) else None)
    # A path too long for the shell is refused whole, never cut to a shorter name.
    assert not [p.name for p in wine.unix_path(desktop).iterdir() if p.name.startswith("LLL")]

    [section] = read_log(wine, uninstall + r"\Install.LOG")
    lines = [line for line in section if "Shortcut" in line.partition(" -> ")[0] and " -> " in line]
    assert lines == [
        rf"Desktop Shortcut(Tools\Notes) -> {desktop}\Tools\Notes.LNK",
        rf"Start Menu Shortcut(Tools\Notes) -> {programs}\Tools\Notes.LNK",
        rf"Startup Shortcut(Tools\Notes) -> {startup}\Tools\Notes.LNK",
        rf"Desktop Shortcut(tool.exe) -> {desktop}\tool.exe.LNK",
        rf"Desktop Shortcut(Guide.lnk) -> {desktop}\Guide.lnk",
        ansi(rf"Start Menu Shortcut({PRICE}) -> {programs}\{PRICE}.LNK"),
        rf"Desktop Shortcut(Tool) -> {desktop}\Tool.LNK",  # the file entries' records follow the settings'
        rf"Desktop Shortcut(Uninstall Shortcut Product) -> {desktop}\Uninstall Shortcut Product.LNK",
        rf"Uninstaller Shortcut -> {programs}\Uninstall Shortcut Product.LNK",
        rf"Uninstaller Shortcut -> {uninstall}\Uninstall Shortcut Product.LNK",
    ]
    failure = section.index(rf"Failed to create {desktop}\{LONG_NAME}.LNK")
    assert section[failure + 1].strip(), "the failure line has no reason"

    recorded = uninstall_list(wine, uninstall)
    permanent = rf"{desktop}\Guide.lnk"
    assert [line.split(" -> ")[1] for line in lines if line.split(" -> ")[1] not in recorded] == [permanent]
    assert not [r for r in recorded if LONG_NAME in r]


ALL_USERS = r'''
[product]
name = "Folder Product"
install_dir = "C:\\Folder Product"
uninstall_subdir = "Uninstall"
start_menu_group = "Folder Group"
shortcut_mode = "all_users"

[flags]
register_uninstall = true
always_save_log = true
detailed_log = true
no_installer_window = true

[desktop_folder]
name = "Folder Product Tools"
icon = "folder.ico"

[[file]]
source = "tool.exe"

[[shortcut]]
target = "%InstallDir%\\tool.exe"
name = "First"
desktop = true
start_menu = true

[[shortcut]]
target = "%InstallDir%\\tool.exe"
name = "Second"
desktop = true
'''


def dos_attributes(path):
    """The DOS attributes Wine keeps for a file in its extended attribute (0 when it keeps none)."""
    try:
        return int(os.getxattr(path, "user.DOSATTRIB").split(b"\0")[0], 16)
    except OSError:
        return 0


def icon_bytes():
    """A 1 x 1, 32-bit .ico file."""
    image = (b"\x28\0\0\0" + b"\x01\0\0\0" + b"\x02\0\0\0" + b"\x01\0\x20\0" + bytes(24)) + bytes(4) + bytes(4)
    return b"\0\0\x01\0\x01\0" + b"\x01\x01\0\0\x01\0\x20\0" + len(image).to_bytes(4, "little") + \
        (22).to_bytes(4, "little") + image


@pytest.mark.parametrize("wine_version", ["win98", "winxp"])
def test_all_users_desktop_folder_and_the_second_start_menu_shortcut(wine, tmp_path, wine_version):
    installer = build_product(tmp_path / "product", ALL_USERS, {"tool.exe": b"MZ tool", "folder.ico": icon_bytes()})
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()

    desktop = wine.registry.value(COMMON_FOLDERS, "Common Desktop")
    common_programs = wine.registry.value(COMMON_FOLDERS, "Common Programs") + r"\Folder Group"
    user_programs = wine.registry.value(SHELL_FOLDERS, "Programs") + r"\Folder Group"
    root, uninstall = r"C:\Folder Product", r"C:\Folder Product\Uninstall"
    folder = desktop + r"\Folder Product Tools"
    icon = uninstall + r"\Desktop Icon.ico"

    for name in ("First", "Second"):
        check_link(wine, rf"{folder}\{name}.LNK", root + r"\tool.exe", working=root)
    check_link(wine, common_programs + r"\First.LNK", root + r"\tool.exe", working=root)
    copy = wine.unix_path(user_programs + r"\First.LNK")
    assert copy.is_file() == (wine_version == "win98")  # only 95 and 98 get the current user's copy
    assert wine.unix_path(icon).read_bytes() == icon_bytes()
    ini = wine.unix_path(folder + r"\Desktop.ini").read_bytes().decode("latin-1")
    assert dos_attributes(wine.unix_path(folder)) & 0x4  # system: the shell reads its Desktop.ini
    assert dos_attributes(wine.unix_path(folder + r"\Desktop.ini")) & 0x6 == 0x6  # hidden and system
    assert re.search(r"\[\.ShellClassInfo\]\r?\nIconFile=" + re.escape(icon) + r"\r?\nIconIndex=0\r?\n", ini), ini

    [section] = read_log(wine, uninstall + r"\Install.LOG")
    lines = [line for line in section if "Shortcut" in line.partition(" -> ")[0] and " -> " in line]
    assert lines == [
        rf"Desktop Folder Shortcut(First) -> {folder}\First.LNK",
        rf"Start Menu Shortcut(First) -> {common_programs}\First.LNK",
        rf"Desktop Folder Shortcut(Second) -> {folder}\Second.LNK",
    ]
    recorded = uninstall_list(wine, uninstall)
    expected = [folder + r"\Desktop.ini", "~" + folder, icon, folder + r"\First.LNK", common_programs + r"\First.LNK"]
    if wine_version == "win98":
        expected.append(user_programs + r"\First.LNK")
    expected.append(folder + r"\Second.LNK")
    assert [r for r in recorded if r in expected] == expected
    assert recorded.count(folder + r"\Desktop.ini") == 1  # the folder was prepared once
