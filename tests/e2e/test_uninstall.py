"""The uninstaller end to end: a product installed and then uninstalled, silently and with its questions,
leaves the machine as it found it; a file in use keeps the registration for a second run; a name that is
not installed and a record without its flag word or its folder change nothing; a record without a display
name uses its key's name; the self-removal batch really runs."""

from harness import build_root, command_line, windows_path
from harness.registry import _read
from products import after_exit, build_product, register_product, while_held

UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
KEY = "Un Key"
ROOT = r"C:\Program Files\Un Product"
UNINSTALLER = ROOT + r"\Uninstall\Uninstall.exe"

MESSAGES = {10: "Errors:\\n%s", 15: "Un Done", 20: "Un Question", 34: "<product> was removed.",
            53: "Remove <product> now?", 55: "Un Uninstall", 58: "Could not delete", 71: "Removing <product>"}

MANIFEST = r'''
[product]
name = "Un Product"
publisher = "Un Publisher"
version = "1.2"
install_dir = "C:\\Program Files\\Un Product"
uninstall_key = "Un Key"
uninstall_subdir = "Uninstall"
uninstaller_name = "Uninstall.exe"
registry_key = "Un Publisher\\Un Product\\Settings"
taskbar_text = "Un Taskbar"

[flags]
register_uninstall = true
no_opening_prompt = true
no_completion_message = true
uninstaller_start_menu_shortcut = true

[[file]]
source = "a.txt"
attributes = ["read_only"]

[[file]]
source = "guide.txt"
name = "docs\\deep\\guide.txt"
start_menu_shortcut = true

[[file]]
source = "shared.dat"
kind = "shared"

[[file]]
source = "beside.txt"
in_uninstall_dir = true

[[association]]
extension = ".unt"
class = "UnTest.File"
description = "Un test file"
command = "\"%InstallDir%\\a.txt\" \"%1\""

[messages.English]
''' + "\n".join(f'{n} = "{t}"' for n, t in MESSAGES.items()) + "\n"

FILES = {"a.txt": b"alpha", "guide.txt": b"guide", "shared.dat": b"shared", "beside.txt": b"beside"}

REGISTRY_PARTS = [("system.reg", "software\\"), ("user.reg", "software\\")]


def snapshot(wine):
    """The files of drive_c and the keys and values of HKLM\\Software (HKCR included) and HKCU\\Software."""
    files = {str(p.relative_to(wine.drive_c)).lower() for p in wine.drive_c.rglob("*")}
    keys = {}
    for file, prefix in REGISTRY_PARTS:
        for lower, (name, values) in _read(wine.path / file).items():
            if lower.startswith(prefix):
                keys[f"{file}:{lower}"] = {n: v[2] for n, v in values.items()}
    return files, keys


# What stays: the SharedDLLs key the counts were kept in (empty now), and a key Wine rewrites by itself.
STAYS = {"system.reg:software\\microsoft\\windows\\currentversion\\shareddlls",
         "system.reg:software\\microsoft\\windows nt\\currentversion\\networkcards"}


def differences(before, after):
    """The files and keys that differ between two snapshots, apart from what stays."""
    files = sorted(before[0] ^ after[0])
    keys = sorted(k for k in before[1].keys() | after[1].keys() if before[1].get(k) != after[1].get(k))
    return files, [k for k in keys if k not in STAYS]


def install(wine, tmp_path):
    """Installs the product silently; returns the installer's path."""
    installer = build_product(tmp_path / "product", MANIFEST, FILES)
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()
    assert wine.registry.value(UNINSTALL + "\\" + KEY, "InstallLocation") == ROOT
    return installer


def record(wine):
    return wine.registry.values(UNINSTALL + "\\" + KEY)




def test_silent_uninstall_leaves_the_machine_as_before(wine, tmp_path):
    # A line an editor added to Uninstall.DAT that climbs out of the product's folder is not followed.
    victim = wine.unix_path(r"C:\Program Files\victim.txt")
    victim.write_bytes(b"not the product's")
    before = snapshot(wine)
    install(wine, tmp_path)
    data = wine.unix_path(ROOT + r"\Uninstall\Uninstall.DAT")
    data.write_bytes(ROOT.encode() + b"\\..\\victim.txt\r\n" + data.read_bytes())

    # Quoted, so that a "C:\Program.exe" is never what Windows starts; the raw command line as Windows
    # would pass it.
    quiet = record(wine)["QuietUninstallString"]
    assert quiet == f'"{UNINSTALLER}" /a /u:"{KEY}"'
    assert record(wine)["UninstallString"] == f'"{UNINSTALLER}" /u:"{KEY}"'
    run = wine.robot(quiet, after_exit())
    assert run.ok, run.summary()
    assert run.boxes == []
    assert differences(before, snapshot(wine)) == ([], [])
    assert victim.read_bytes() == b"not the product's"




def test_interactive_uninstall_asks_shows_progress_and_reports(wine, tmp_path):
    before = snapshot(wine)
    install(wine, tmp_path)
    run = wine.robot(record(wine)["UninstallString"], '''
        box caption="Un Uninstall" text="Remove Un Product now?"
        answer yes
        box caption="Un Done" text="Un Product was removed."
        answer ok
    ''' + after_exit())
    assert run.ok, run.summary()
    window = run.only_window(cls="ZEP Window Class")
    assert window.caption == "Un Taskbar"
    progress = [w for w in run.find_windows(caption="Un Uninstall") if not w.is_box]
    assert progress, run.summary()
    assert progress[0].control(1003).enabled is False
    assert any(c.text == "Removing Un Product" for c in progress[0].controls)
    assert differences(before, snapshot(wine)) == ([], [])


def test_file_in_use_keeps_the_registration_for_a_second_run(wine, tmp_path):
    before = snapshot(wine)
    installer = install(wine, tmp_path)
    guide = ROOT + r"\docs\deep\guide.txt"
    run = wine.robot(while_held(record(wine)["UninstallString"], "lock:" + guide), f'''
        box caption="Un Uninstall"
        answer yes
        box caption="Un Question" text="Errors:\\r\\nCould not delete {guide.replace(chr(92), chr(92) * 2)}\\r\\n"
        answer ok
    ''' + after_exit())
    assert run.ok, run.summary()
    # The record stays, without the values already used up; Uninstall.DAT lists what is left, and the
    # uninstaller is still there.
    values = record(wine)
    assert values is not None
    assert "SharedFiles" not in values and "ProductRegistry" not in values and "UninstallBatch1" not in values
    data = wine.unix_path(ROOT + r"\Uninstall\Uninstall.DAT").read_bytes()
    # the file and the folder that still holds it
    listed = guide.encode() + b"\r\n~" + guide.rsplit("\\", 1)[0].encode() + b"\r\n"
    assert data.startswith(listed + b"\r\n\r\n[Strings]\r\n~10\r\nErrors:\r\n%s\r\n"), data[:200]
    assert b"[Associations]" not in data
    assert wine.unix_path(UNINSTALLER).exists() and wine.unix_path(guide).exists()
    assert not wine.unix_path(ROOT + r"\a.txt").exists()
    assert not wine.registry.has_key(r"HKCR\UnTest.File")

    # Run again once the file is free, from the installer itself: everything goes but the registered
    # uninstaller, which only deletes itself when it is the program running.
    run = wine.robot(command_line(installer) + ' /a /u:"Un Key"', after_exit())
    assert run.ok, run.summary()
    assert run.boxes == []
    assert installer.exists()
    left = ["program files/un product", "program files/un product/uninstall",
            "program files/un product/uninstall/uninstall.exe"]
    assert differences(before, snapshot(wine)) == (left, [])


def test_unknown_name_and_damaged_record_change_nothing(wine, win32_build):
    program = win32_build / "varnobe.exe"
    run = wine.robot(command_line(program) + ' /u:"No Such"', '''
        box caption="Error" text="No product named 'No Such' is installed."
        answer ok
        exit 1
    ''')
    assert run.ok, run.summary()
    # The name is shown as typed: what looks like a placeholder in it is not filled in.
    odd = "Odd %s <product> 100% Name"
    run = wine.robot(command_line(program) + f' /u:"{odd}"', '''
        box caption="Error"
        answer ok
        exit 1
    ''')
    assert run.ok, run.summary()
    assert run.only_box(caption="Error").text == f"No product named '{odd}' is installed."
    run = wine.robot(command_line(program) + ' /a /u:"No Such"', "exit 1")  # automatic: no box
    assert run.ok and run.boxes == [], run.summary()

    # A record without its flag word does not say how the product was installed: nothing is removed.
    keep = wine.unix_path(r"C:\Damaged\keep.txt")
    keep.parent.mkdir()
    keep.write_bytes(b"keep")
    (keep.parent / "Uninstall.DAT").write_bytes(b"C:\\Damaged\\keep.txt\r\n\r\n\r\n[Strings]\r\n")
    register_product(wine, "Damaged", {"DisplayName": "Damaged Product", "InstallLocation": r"C:\Damaged",
                                       "UninstallString": r'"C:\Damaged\u.exe" /u:"Damaged"'})
    run = wine.robot(command_line(program) + ' /u:"Damaged"', '''
        box caption="Error"
        answer ok
        exit 1
    ''')
    assert run.ok, run.summary()
    assert run.only_box(caption="Error").text == ("The uninstall information for Damaged Product is corrupt."
                                                  "\r\n\r\nThe uninstallation cannot be performed.")
    assert keep.read_bytes() == b"keep"
    assert wine.registry.values(UNINSTALL + r"\Damaged")["InstallLocation"] == r"C:\Damaged"


def delete_record_values(wine, names):
    """Takes values out of the product's record, as a damaged or hand-edited record lacks them."""
    lines = ["REGEDIT4", "", f"[HKEY_LOCAL_MACHINE\\{UNINSTALL[5:]}\\{KEY}]"] + [f'"{n}"=-' for n in names]
    reg = wine.work / "delete.reg"
    reg.write_text("\r\n".join(lines) + "\r\n", encoding="latin-1")
    assert wine.run("regedit", ["/s", windows_path(reg)]).exit_code == 0


def test_record_without_a_display_name_names_the_product_by_its_key(wine, tmp_path):
    install(wine, tmp_path)
    delete_record_values(wine, ["DisplayName"])
    # The installation saves its texts with the product's name already in them; put the placeholder back
    # to see what the uninstaller fills in.
    data = wine.unix_path(ROOT + r"\Uninstall\Uninstall.DAT")
    data.write_bytes(data.read_bytes().replace(b"Remove Un Product now?", b"Remove <product> now?")
                     .replace(b"Un Product was removed.", b"<product> was removed."))
    run = wine.robot(record(wine)["UninstallString"], '''
        box caption="Un Uninstall" text="Remove Un Key now?"
        answer yes
        box caption="Un Done" text="Un Key was removed."
        answer ok
    ''' + after_exit())
    assert run.ok, run.summary()
    assert record(wine) is None


def test_record_without_its_folder_changes_nothing(wine, tmp_path):
    install(wine, tmp_path)
    delete_record_values(wine, ["InstallLocation"])
    before = record(wine)
    run = wine.robot(command_line(build_root() / "win32" / "varnobe.exe") + f' /u:"{KEY}"', '''
        box caption="Error"
        answer ok
        exit 1
    ''')
    assert run.ok, run.summary()
    assert run.only_box(caption="Error").text == ("The uninstall information for Un Product is corrupt."
                                                  "\r\n\r\nThe uninstallation cannot be performed.")
    assert record(wine) == before
    assert wine.read_file(ROOT + r"\a.txt") == "alpha"
    assert wine.unix_path(ROOT + r"\Uninstall\Uninstall.DAT").exists()


def test_windows_list_of_programs_shows_and_removes_the_product(wine, tmp_path):
    before = snapshot(wine)
    install(wine, tmp_path)
    listed = wine.run("uninstaller", ["--list"])
    assert f"{KEY}|||Un Product" in listed.stdout, listed.stdout
    run = wine.robot(rf'C:\windows\system32\uninstaller.exe --remove "{KEY}"', '''
        box caption="Un Uninstall" text="Remove Un Product now?"
        answer yes
        box caption="Un Done" text="Un Product was removed."
        answer ok
    ''' + after_exit(""))
    assert run.ok, run.summary()
    assert f"{KEY}|||" not in wine.run("uninstaller", ["--list"]).stdout
    assert differences(before, snapshot(wine)) == ([], [])
