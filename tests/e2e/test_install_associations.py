"""File associations, the PATH line of autoexec.bat and fonts, as an installation leaves them in the prefix:
the registry read from its .reg files, autoexec.bat, the Fonts folder, the uninstall record and Uninstall.DAT;
an association installed a second time, and fonts that are new, permanent or already up to date."""

import calendar
import os
import re
from pathlib import Path

import pytest

from harness import command_line, windows_path
from harness.registry import REG_EXPAND_SZ, REG_SZ
from products import build_product, read_log, register_product

DEJAVU = Path("/usr/share/fonts/truetype/dejavu")
OLD_TIME = 946684800  # 2000-01-01: older than the entries' time, so the date rule replaces the file
NT_FONTS = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts"
WINDOWS_FONTS = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Fonts"


def write_registry(wine, name, keys):
    """Imports keys ({key path: {value name: text, or ("expand", text)}}) with regedit, as other programs
    left them before the installation."""
    lines = ["REGEDIT4", ""]
    for key, values in keys.items():
        lines.append(f"[{key}]")
        for value_name, data in values.items():
            name_part = "@" if value_name == "" else '"' + value_name + '"'
            if isinstance(data, tuple):
                raw = data[1].encode("latin-1") + b"\0"
                lines.append(name_part + "=hex(2):" + ",".join(f"{b:02x}" for b in raw))
            else:
                lines.append(name_part + '="' + data.replace("\\", "\\\\").replace('"', '\\"') + '"')
        lines.append("")
    reg = wine.work / f"{name}.reg"
    reg.write_text("\r\n".join(lines) + "\r\n", encoding="latin-1")
    run = wine.run("regedit", ["/s", windows_path(reg)])
    assert run.exit_code == 0, run.stderr


def place_old_file(wine, windows, content):
    path = wine.unix_path(windows)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(content)
    os.utime(path, (OLD_TIME, OLD_TIME))


BEFORE = {
    r"HKEY_CLASSES_ROOT\.vnbgiven": {"": "VnbOldClass"},
    r"HKEY_CLASSES_ROOT\.vnbtaken": {"": "VnbOldFile"},
    r"HKEY_CLASSES_ROOT\VnbOldFile": {"": "Old Description"},
    r"HKEY_CLASSES_ROOT\VnbOldFile\DefaultIcon": {"": ("expand", r"%SystemRoot%\old.dll,1")},
    r"HKEY_CLASSES_ROOT\VnbOldFile\shell\open\command": {"": 'old.exe "%1"'},
}

ASSOCIATIONS = r'''
[product]
name = "Assoc Product"
install_dir = "Assoc Product"

[flags]
register_uninstall = true
add_to_path = true
no_installer_window = true

[languages]
names = ["English", "Deutsch"]

[[uninstall_value]]
name = "DisplayName"
value = "Assoc\\Display"

[[association]]
extension = ".vnbgiven"
class = "VnbGiven"
description = "Given Type"
command = "\"%InstallDir%\\a.txt\" \"%1\""

[[association]]
extension = "vnbtaken"
class = "!VnbIgnored"
description = "Not written over a taken class"
icon = "%InstallDir%\\a.txt,0"
label = "&Open"
command = "\"%InstallDir%\\a.txt\" \"%1\""

[[association]]
extension = "vnbfresh"
class = "!VnbFresh"
description = "Fresh Type"
verb = "edit"
label = "&Edit"
default_verb = true
icon = "%InstallDir%\\a.txt,0"
command = "\"%InstallDir%\\a.txt\" /e \"%1\""

[[association]]
extension = "vnbmissing"
command = "x"

[[association]]
extension = "vnbblank"
class = "VnbBlank"
verb = ""
command = "x"

[[association]]
extension = "vnblang"
class = "VnbLang"
language = "Deutsch"
command = "x"

[[file]]
source = "a.txt"

[[file]]
source = "DejaVuSans.ttf"
kind = "font"
font_name = "Varnobe Test Sans (TrueType)"
time = 2020-06-01T12:00:00

[[file]]
source = "DejaVuSans-Bold.ttf"
kind = "font"
font_name = "Varnobe Test Sans Bold (TrueType)"
time = 2020-06-01T12:00:00
'''


def test_associations_path_and_fonts(wine, tmp_path):
    files = {"a.txt": b"a", "DejaVuSans.ttf": (DEJAVU / "DejaVuSans.ttf").read_bytes(),
             "DejaVuSans-Bold.ttf": (DEJAVU / "DejaVuSans-Bold.ttf").read_bytes()}
    installer = build_product(tmp_path / "product", ASSOCIATIONS, files)
    write_registry(wine, "classes", BEFORE)
    # Another program's font file, replaced by the newer one of the product: it stays at uninstallation.
    place_old_file(wine, r"C:\windows\Fonts\DejaVuSans-Bold.ttf", b"older font")
    # command.com stops reading at a final ^Z: the line must go before it.
    wine.unix_path(r"C:\autoexec.bat").write_bytes(b"@ECHO OFF\r\nSET A=1\x1a")
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()
    reg = wine.registry
    backup = "AssocDisplay Backup"  # named after the record's display name, backslash removed

    # A given class over an extension that had another: the old class is kept in the backup.
    assert reg.values(r"HKCR\.vnbgiven") == {"": "VnbGiven", backup: "VnbOldClass"}
    assert reg.value(r"HKCR\VnbGiven") == "Given Type"
    # A taken class: the extension and the class's description stay, the replaced icon (of its own type)
    # and command are kept in backups, the label has none.
    assert reg.values(r"HKCR\.vnbtaken") == {"": "VnbOldFile"}
    assert reg.values(r"HKCR\VnbOldFile") == {"": "Old Description"}
    assert reg.value(r"HKCR\VnbOldFile\DefaultIcon") == r"C:\Program Files\Assoc Product\a.txt,0"
    assert reg.value_type(r"HKCR\VnbOldFile\DefaultIcon") == REG_SZ
    assert reg.value(r"HKCR\VnbOldFile\DefaultIcon", backup) == r"%SystemRoot%\old.dll,1"
    assert reg.value_type(r"HKCR\VnbOldFile\DefaultIcon", backup) == REG_EXPAND_SZ
    assert reg.values(r"HKCR\VnbOldFile\shell\open") == {"": "&Open"}
    assert reg.values(r"HKCR\VnbOldFile\shell\open\command") == {
        "": r'"C:\Program Files\Assoc Product\a.txt" "%1"', backup: 'old.exe "%1"'}
    assert not reg.has_key(r"HKCR\VnbIgnored")
    # A "!" class on an extension without one becomes given; nothing was there to back up.
    assert reg.values(r"HKCR\.vnbfresh") == {"": "VnbFresh"}
    assert reg.values(r"HKCR\VnbFresh") == {"": "Fresh Type"}
    assert reg.values(r"HKCR\VnbFresh\DefaultIcon") == {"": r"C:\Program Files\Assoc Product\a.txt,0"}
    assert reg.values(r"HKCR\VnbFresh\shell") == {"": "edit"}
    assert reg.values(r"HKCR\VnbFresh\shell\edit") == {"": "&Edit"}
    assert reg.values(r"HKCR\VnbFresh\shell\edit\command") == {"": r'"C:\Program Files\Assoc Product\a.txt" /e "%1"'}
    # Failed or not applying: nothing written.
    for key in (".vnbmissing", ".vnbblank", "VnbBlank", ".vnblang", "VnbLang"):
        assert not reg.has_key("HKCR\\" + key), key

    [section] = read_log(wine, r"C:\Program Files\Assoc Product\Install.LOG")
    text = "\r\n".join(section)
    assert 'Association failed/key inaccessible:  ".vnbmissing".' in text
    assert 'Failed to associate file type:  ".vnbblank".' in text
    assert ".vnbgiven" not in text and ".vnbfresh" not in text and ".vnblang" not in text
    data = wine.unix_path(r"C:\Program Files\Assoc Product\Uninstall.DAT").read_bytes().decode("latin-1")
    assert data.endswith("\r\n\r\n[Associations]\r\n.vnbgiven~!~VnbGiven~!~open\r\n"
                         ".vnbtaken~!~VnbOldFile~!~open\r\n.vnbfresh~!~VnbFresh~!~edit\r\n"), data[-300:]

    # The PATH line with the installation folder's short form, before where the ^Z stood.
    autoexec = wine.unix_path(r"C:\autoexec.bat").read_bytes().decode("latin-1")
    match = re.fullmatch(r"@ECHO OFF\r\nSET A=1\r\nPATH=%PATH%;(C:\\[^\\ ]+\\[^\\ ]+)\r\n", autoexec)
    assert match, repr(autoexec)
    assert all(len(part) <= 12 for part in match.group(1).split("\\")), match.group(1)

    # Both fonts are registered with their bare names and written; only the new one is the product's.
    assert reg.value(NT_FONTS, "Varnobe Test Sans (TrueType)") == "DejaVuSans.ttf"
    assert reg.value(NT_FONTS, "Varnobe Test Sans Bold (TrueType)") == "DejaVuSans-Bold.ttf"
    assert reg.value(WINDOWS_FONTS, "Varnobe Test Sans (TrueType)") is None
    assert wine.unix_path(r"C:\windows\Fonts\DejaVuSans.ttf").read_bytes() == files["DejaVuSans.ttf"]
    assert wine.unix_path(r"C:\windows\Fonts\DejaVuSans-Bold.ttf").read_bytes() == files["DejaVuSans-Bold.ttf"]
    record = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Assoc Product"
    assert reg.value(record, "ProductFonts") == '"Varnobe Test Sans (TrueType)" "DejaVuSans.ttf" '

    # Uninstalled again: every default comes back from its backup, what the product made goes, the PATH
    # line goes, the product's font goes and the other program's stays.
    run = wine.robot(command_line(installer, "/a") + ' /u:"Assoc Product"', "exit 1")
    assert run.ok, run.summary()
    reg = wine.registry
    assert reg.values(r"HKCR\.vnbgiven") == {"": "VnbOldClass"}
    assert not reg.has_key(r"HKCR\VnbGiven")
    assert reg.values(r"HKCR\.vnbtaken") == {"": "VnbOldFile"}
    assert reg.value(r"HKCR\VnbOldFile\DefaultIcon") == r"%SystemRoot%\old.dll,1"
    assert reg.values(r"HKCR\VnbOldFile\shell\open\command") == {"": 'old.exe "%1"'}
    assert not reg.has_key(r"HKCR\.vnbfresh") and not reg.has_key(r"HKCR\VnbFresh")
    assert wine.unix_path(r"C:\autoexec.bat").read_bytes() == b"@ECHO OFF\r\nSET A=1\r\n"
    assert reg.value(NT_FONTS, "Varnobe Test Sans (TrueType)") is None
    assert not wine.unix_path(r"C:\windows\Fonts\DejaVuSans.ttf").exists()
    assert reg.value(NT_FONTS, "Varnobe Test Sans Bold (TrueType)") == "DejaVuSans-Bold.ttf"
    assert wine.unix_path(r"C:\windows\Fonts\DejaVuSans-Bold.ttf").exists()
    assert not reg.has_key(record)


REINSTALL = r'''
[product]
name = "Font Product"
install_dir = "C:\\FontProduct"

[flags]
register_uninstall = true
no_reinstall_question = true
add_to_path = true
no_installer_window = true

[[file]]
source = "DejaVuSans.ttf"
kind = "font"
font_name = "Varnobe Sans \"Quoted\""
time = 2020-06-01T12:00:00
'''


@pytest.mark.parametrize("wine_version", ["win98"])
def test_windows_98_font_key_reinstalled_font_and_a_new_autoexec(wine, tmp_path):
    font = (DEJAVU / "DejaVuSans.ttf").read_bytes()
    installer = build_product(tmp_path / "product", REINSTALL, {"DejaVuSans.ttf": font})
    # The product's own earlier installation: its font file is there and listed in its record.
    register_product(wine, "Font Product", {
        "UninstallString": r"C:\FontProduct\uninstall.exe /u:\"Font Product\"",
        "InstallLocation": r"C:\FontProduct",
        "ProductFonts": '"Varnobe Sans ""Quoted""" "DejaVuSans.ttf" '})
    wine.unix_path(r"C:\FontProduct").mkdir()
    place_old_file(wine, r"C:\windows\Fonts\DejaVuSans.ttf", b"older font")
    autoexec = wine.unix_path(r"C:\autoexec.bat")
    if autoexec.exists():
        autoexec.unlink()
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()
    reg = wine.registry
    assert reg.value(WINDOWS_FONTS, 'Varnobe Sans "Quoted"') == "DejaVuSans.ttf"
    assert reg.value(NT_FONTS, 'Varnobe Sans "Quoted"') is None
    assert wine.unix_path(r"C:\windows\Fonts\DejaVuSans.ttf").read_bytes() == font
    record = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Font Product"
    assert reg.value(record, "ProductFonts") == '"Varnobe Sans ""Quoted""" "DejaVuSans.ttf" '
    # A new autoexec.bat holds the PATH line alone, with the folder's short name.
    assert re.fullmatch(rb"PATH=%PATH%;C:\\[^\\ .]{1,8}\r\n", autoexec.read_bytes()), autoexec.read_bytes()


OWN_CLASSES = {
    r"HKEY_CLASSES_ROOT\.vnbown": {"": "VnbEarlierClass"},
    r"HKEY_CLASSES_ROOT\VnbPrinted": {"": "Earlier Description"},
    r"HKEY_CLASSES_ROOT\VnbPrinted\shell": {"": "print"},
    r"HKEY_CLASSES_ROOT\VnbPrinted\shell\print\command": {"": 'old.exe /p "%1"'},
}

TWICE = r'''
[product]
name = "Twice Product"
install_dir = "C:\\Twice Product"

[flags]
register_uninstall = true
no_reinstall_question = true
no_installer_window = true

[[association]]
extension = "vnbown"
class = "VnbOwn"
description = "Own Type"
default_verb = true
command = "\"%InstallDir%\\a.txt\" \"%1\""

[[association]]
extension = ".vnbprinted"
class = "VnbPrinted"
description = "Printed Type"
verb = "open"
command = "\"%InstallDir%\\a.txt\" \"%1\""

[[file]]
source = "a.txt"
'''


def test_a_second_installation_keeps_the_first_backups_and_a_default_verb_stays(wine, tmp_path):
    write_registry(wine, "own-classes", OWN_CLASSES)
    installer = build_product(tmp_path / "product", TWICE, {"a.txt": b"a"})
    backup = "Twice Product Backup"
    command = r'"C:\Twice Product\a.txt" "%1"'
    for attempt in (1, 2):
        run = wine.robot(command_line(installer, "/a"), "exit 1")
        assert run.ok, (attempt, run.summary())
        reg = wine.registry
        # The second run finds its own values in place: the backups still hold what was there before the
        # first, so that the uninstaller brings that back.
        assert reg.values(r"HKCR\.vnbown") == {"": "VnbOwn", backup: "VnbEarlierClass"}, attempt
        assert reg.values(r"HKCR\VnbOwn") == {"": "Own Type"}, attempt
        assert reg.values(r"HKCR\VnbOwn\shell") == {"": "open"}, attempt
        assert reg.values(r"HKCR\VnbOwn\shell\open\command") == {"": command}, attempt
        # Without default_verb the class keeps its own default verb.
        assert reg.values(r"HKCR\VnbPrinted") == {"": "Printed Type", backup: "Earlier Description"}, attempt
        assert reg.values(r"HKCR\VnbPrinted\shell") == {"": "print"}, attempt
        assert reg.values(r"HKCR\VnbPrinted\shell\open\command") == {"": command}, attempt
    data = wine.unix_path(r"C:\Twice Product\Uninstall.DAT").read_bytes().decode("latin-1")
    assert data.endswith("[Associations]\r\n.vnbown~!~VnbOwn~!~open\r\n.vnbprinted~!~VnbPrinted~!~open\r\n"), \
        data[-200:]


FONT_KINDS = r'''
[product]
name = "Font Kinds"
install_dir = "C:\\Font Kinds"

[flags]
register_uninstall = true
always_save_log = true
no_installer_window = true
'''

# Each font entry: its file, the name it is registered under, whether it is permanent, and the time of a
# file of that name already in the Fonts folder (None: none there). The entries' time is 2020-06-01 12:00.
FONTS = [
    ("DejaVuSans.ttf", "Kinds Sans (TrueType)", False, None),
    ("DejaVuSans-Bold.ttf", "Kinds Sans Bold (TrueType)", False, None),
    ("DejaVuSerif.ttf", "Kinds Serif (TrueType)", True, None),
    ("DejaVuSansMono.ttf", "Kinds Mono (TrueType)", False, (2021, 6, 1, 12, 0, 0)),
    ("DejaVuSerif-Bold.ttf", "Kinds Serif Bold (TrueType)", False, (2020, 6, 1, 12, 0, 0)),
]


def test_new_fonts_are_listed_permanent_ones_not_and_up_to_date_ones_stay(wine, tmp_path):
    wine.env["TZ"] = "UTC"  # the entries' local time and the files' times below are then the same clock
    manifest = FONT_KINDS
    for source, name, permanent, _ in FONTS:
        manifest += (f'\n[[file]]\nsource = "{source}"\nkind = "font"\nfont_name = "{name}"\n'
                     f'permanent = {str(permanent).lower()}\ntime = 2020-06-01T12:00:00\n')
    installer = build_product(tmp_path / "product", manifest,
                              {source: (DEJAVU / source).read_bytes() for source, *_ in FONTS})
    for source, _, _, when in FONTS:
        if when:
            path = wine.unix_path(r"C:\windows\Fonts" + "\\" + source)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(b"installed " + source.encode())
            stamp = calendar.timegm(when)
            os.utime(path, (stamp, stamp))
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()

    reg = wine.registry
    [section] = read_log(wine, r"C:\Font Kinds\Install.LOG")
    for source, name, _, when in FONTS:
        if when:
            # A font of the same or a newer time stays as it is and is not registered again.
            path = r"C:\windows\Fonts" + "\\" + source
            assert wine.unix_path(path).read_bytes() == b"installed " + source.encode(), source
            assert path + " is up to date." in section, (source, section)
            assert reg.value(NT_FONTS, name) is None, source
        else:
            assert reg.value(NT_FONTS, name) == source, source
    # The product's fonts, both pairs in one value; the permanent font is registered but not listed.
    record = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Font Kinds"
    assert reg.value(record, "ProductFonts") == (
        '"Kinds Sans (TrueType)" "DejaVuSans.ttf" "Kinds Sans Bold (TrueType)" "DejaVuSans-Bold.ttf" ')
