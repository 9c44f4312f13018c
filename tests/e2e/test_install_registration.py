"""What a registered installation leaves for its uninstaller: the record in Windows' list of installed
programs (its values as the prefix's registry holds them), the uninstaller program with its file time, and
Uninstall.DAT byte for byte; a record written over an older one, and one the registry refuses; and none of
them for a product that does not register."""

from datetime import datetime, timedelta
from zoneinfo import ZoneInfo

from harness import command_line, windows_path
from harness.registry import REG_DWORD, REG_EXPAND_SZ, REG_SZ
from products import build_product, read_log, register_product

UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
ZONE = "Asia/Tokyo"
ROOT = r"C:\Program Files\Reg Product"

# The 20 messages Uninstall.DAT keeps, short and fixed; 10 has two lines, 30 is empty, 34 names the product.
SAVED = [10, 15, 20, 30, 34, 35, 39, 49, 53, 55, 56, 57, 58, 59, 67, 68, 69, 70, 71, 74]
TEXTS = {n: f"m{n}" for n in SAVED} | {10: "Errors:\r\n%s", 30: "", 34: "<product> is gone", 56: "Font %s?"}


def toml_text(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\r\n", "\\n") + '"'


MESSAGES = "\n".join(f"{n} = {toml_text(t)}" for n, t in TEXTS.items())

PRODUCT = rf'''
[product]
name = "Reg Product"
publisher = "Reg Publisher"
version = "2.5.1"
install_dir = "C:\\Program Files\\Reg Product"
uninstall_key = "Reg Key"
uninstall_subdir = "Uninstall"
uninstaller_name = "Uninstall.exe"
uninstaller_time = 2021-03-04T05:06:07
taskbar_text = "Reg Taskbar"

[flags]
register_uninstall = true
no_installer_window = true
extra_bits = [63]

[window]
title_color = "#102030"
title_shadow = 3
title_position = "top_centre"
title_font = "Arial"
top_color = "#000080"
bottom_color = "#008000"

[batch]
uninstall1 = "echo one"

[[uninstall_value]]
name = "HelpLink"
value = "http://example.com/help"

[[uninstall_value]]
name = "ProgramFolder"
type = "expand_text"
value = "%InstallDir%\\bin"

[[uninstall_value]]
name = "EstimatedSize"
type = "dword"
value = 1234

[[uninstall_value]]
name = "InstallLocation"
value = "C:\\Not Here"

[[association]]
extension = ".rgx"
class = "RegProduct.File"
verb = "open"
command = "\"%InstallDir%\\a.txt\" \"%1\""

[[file]]
source = "a.txt"

[[file]]
source = "b.txt"
name = "docs\\b.txt"

[messages.English]
{MESSAGES}
'''


def test_registered_install_leaves_record_uninstaller_and_data_file(wine, tmp_path):
    installer = build_product(tmp_path / "product", PRODUCT, {"a.txt": b"a", "b.txt": b"b"})
    wine.env["TZ"] = ZONE
    run = wine.robot(command_line(installer, "/a") + ' /n:"Named Product"', "exit 1")
    assert run.ok, run.summary()
    assert run.boxes == []

    key = UNINSTALL + r"\Reg Key"
    uninstaller = ROOT + r"\Uninstall\Uninstall.exe"
    values = wine.registry.values(key)
    install_date = values.pop("InstallDate")
    assert values == {
        "UninstallString": f'"{uninstaller}" /u:"Reg Key"',
        "QuietUninstallString": f'"{uninstaller}" /a /u:"Reg Key"',
        "DisplayName": "Named Product",
        "InstallSource": windows_path(installer),
        "DisplayVersion": "2.5.1", "Publisher": "Reg Publisher", "VersionMajor": 2, "VersionMinor": 5,
        "ProductStartMenu": r"Reg Publisher\Named Product",
        "SharedPath": r"C:\Program Files\Common Files\Reg Publisher",
        "ProductFlags": str((1 << 63 | 1 << 2 | 1 << 29) - (1 << 64)),
        "UninstallBatch1": "echo one", "UninstallSubdir": "Uninstall",
        "DisplayTitle": "Named Product", "TitleColor": 0x302010, "TopColor": 0x800000, "BottomColor": 0x008000,
        "MonoColor": 0, "TitleShadow": 3, "TitlePosition": 2, "TitleFont": "Arial", "TaskbarText": "Reg Taskbar",
        "HelpLink": "http://example.com/help", "ProgramFolder": ROOT + r"\bin", "EstimatedSize": 1234,
        "InstallLocation": ROOT,
    }
    assert [wine.registry.value_type(key, n) for n in ("ProgramFolder", "EstimatedSize", "ProductFlags")] == [
        REG_EXPAND_SZ, REG_DWORD, REG_SZ]
    # The local time of the registration on the 12-hour clock: "a" before noon, "p" from noon on, read back
    # it is the time of this run in the product's zone.
    when = datetime.strptime(install_date + "m", "%m/%d/%y %I:%M:%S%p").replace(tzinfo=ZoneInfo(ZONE))
    assert abs(when - datetime.now(ZoneInfo(ZONE))) < timedelta(minutes=10), install_date
    month, hour = install_date.split("/")[0], install_date.split()[1].split(":")[0]
    assert (month, hour) == (str(when.month), str((when.hour + 11) % 12 + 1))  # no leading zeros, 1 to 12

    exe = wine.unix_path(uninstaller)
    assert exe.read_bytes()[:2] == b"MZ" and exe.stat().st_size < installer.stat().st_size
    stamp = datetime(2021, 3, 4, 5, 6, 7, tzinfo=ZoneInfo(ZONE)).timestamp()
    assert exe.stat().st_mtime == stamp

    strings = "".join(f"~{n}\r\n{TEXTS[n]}\r\n" for n in SAVED).replace("<product>", "Named Product")
    expected = (f"{ROOT}\\a.txt\r\n~{ROOT}\\docs\r\n{ROOT}\\docs\\b.txt\r\n"
                f"\r\n\r\n[Strings]\r\n{strings}\r\n\r\n[Associations]\r\n.rgx~!~RegProduct.File~!~open\r\n")
    assert wine.unix_path(ROOT + r"\Uninstall\Uninstall.DAT").read_bytes() == expected.encode("latin-1")

    listed = wine.run("uninstaller", ["--list"])
    assert "Reg Key|||Named Product" in listed.stdout.splitlines(), listed.stdout + listed.stderr

    # The stored command line exactly as Windows' list would start it: the quoted path names the uninstaller.
    done = wine.robot(values["QuietUninstallString"], "exit 1", image=exe)
    assert done.ok, done.summary()
    assert not done.find_windows(caption="FATAL ERROR")


PLAIN = r'''
[product]
name = "Plain Product"
install_dir = "C:\\Plain"
uninstall_key = "Plain Key"
uninstaller_name = "Uninstall.exe"

[flags]
register_uninstall = true
no_installer_window = true
always_save_log = true

[window]
top_color = "#123456"
bottom_color = "#123456"

[[uninstall_value]]
name = "ZeroNumber"
type = "dword"
value = 0

[[uninstall_value]]
name = "EmptyExpand"
type = "expand_text"
value = ""

[[file]]
source = "a.txt"
'''


def test_record_written_over_an_older_one_drops_what_is_now_empty(wine, tmp_path):
    key = UNINSTALL + r"\Plain Key"
    register_product(wine, "Plain Key", {
        "UninstallString": "old", "Publisher": "Old Publisher", "DisplayVersion": "0.9", "VersionMajor": "0",
        "VersionMinor": "9", "BottomColor": "1", "ShortcutMode": "1", "UninstallBatch2": "echo old",
        "ProductFonts": '"Old" "old.ttf" ', "ZeroNumber": "5", "EmptyExpand": "x", "Other": "kept"})
    installer = build_product(tmp_path / "product", PLAIN, {"a.txt": b"a"})
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()

    values = wine.registry.values(key)
    for gone in ("Publisher", "DisplayVersion", "BottomColor", "ShortcutMode", "UninstallBatch2", "ProductFonts",
                 "ZeroNumber", "EmptyExpand", "UninstallSubdir", "BitmapSize", "StretchMode"):
        assert gone not in values, gone
    assert (values["VersionMajor"], values["VersionMinor"], values["Other"]) == ("0", "9", "kept")
    assert values["UninstallString"] == r'"C:\Plain\Uninstall.exe" /u:"Plain Key"'
    assert (values["MonoColor"], values["ProductStartMenu"], values["InstallLocation"]) == (1, "Plain Product",
                                                                                            r"C:\Plain")
    [section] = read_log(wine, r"C:\Plain\Install.LOG")
    assert "Unable to save" not in "\r\n".join(section)


def test_a_refused_record_a_nameless_uninstaller_and_an_unwritable_data_file_are_reported(wine, tmp_path):
    long_key = "K" * 300
    manifest = PLAIN.replace('"Plain Key"', f'"{long_key}"').replace('uninstaller_name = "Uninstall.exe"\n', "")
    root = wine.unix_path(r"C:\Plain")
    (root / "Uninstall.DAT").mkdir(parents=True)  # a folder where the file should be
    installer = build_product(tmp_path / "product", manifest, {"a.txt": b"a"})
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()

    assert not wine.registry.has_key(UNINSTALL + "\\" + long_key)
    [section] = read_log(wine, r"C:\Plain\Install.LOG")
    text = "\r\n".join(section)
    assert ("Unable to save the uninstall information to the registry.  Uninstall will not work properly."
            "\r\n\r\n") in text
    # Without a file name the uninstaller's path is the folder: reported, never registered to replace it.
    assert "Failed to create C:\\Plain\r\n" in text and "replacement" not in text
    failed = text.index("C:\\Plain\\Uninstall.DAT\r\n")
    assert text[failed + len("C:\\Plain\\Uninstall.DAT\r\n"):].split("\r\n")[0].strip()  # the system's reason


UNREGISTERED = r'''
[product]
name = "Unregistered Product"
install_dir = "C:\\Unregistered"
uninstall_subdir = "Uninstall"
uninstaller_name = "Uninstall.exe"
uninstall_key = "Unregistered Key"

[flags]
no_installer_window = true

[[file]]
source = "a.txt"
'''


def test_without_registration_no_uninstaller_data_file_or_record_is_written(wine, tmp_path):
    # A key, an uninstall folder and an uninstaller name alone register nothing.
    installer = build_product(tmp_path / "product", UNREGISTERED, {"a.txt": b"a"})
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()
    root = wine.unix_path(r"C:\Unregistered")
    assert [p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file()] == ["a.txt"]
    assert not wine.registry.has_key(UNINSTALL + r"\Unregistered Key")
    assert not wine.registry.has_key(UNINSTALL + r"\Unregistered Product")
