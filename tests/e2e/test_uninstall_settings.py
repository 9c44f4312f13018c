"""The uninstaller under the product's settings: the automatic switch with its restart, no background
window, a saved background bitmap that is gone, a font the user keeps; what a failed run keeps for the
next one; and what the self-removal leaves of a folder that holds a user's file."""

from pathlib import Path

import pytest

from harness import command_line
from products import after_exit, build_product, while_held
from ui_demo import write_bmp

UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
KEY = "Set Key"
ROOT = r"C:\Program Files\Set Product"
SUBDIR_ROOT = ROOT + r"\Uninstall"
NT_FONTS = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts"
DEJAVU = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")

MESSAGES = {10: "Errors:\\n%s", 15: "Set Done", 20: "Set Question", 34: "<product> was removed.",
            53: "Remove <product> now?", 55: "Set Uninstall", 56: "Remove font %s?", 57: "Set Font",
            58: "Could not delete", 71: "Removing <product>", 74: "Restart for <product>?"}

MANIFEST = r'''
[product]
name = "Set Product"
version = "1.2"
install_dir = "C:\\Program Files\\Set Product"
uninstall_key = "Set Key"
{subdir}
uninstaller_name = "Uninstall.exe"

[flags]
register_uninstall = true
no_opening_prompt = true
no_completion_message = true
{flags}

{extra}

[[file]]
source = "a.txt"

[[file]]
source = "b.txt"
name = "docs\\b.txt"
{files}

[messages.English]
''' + "\n".join(f'{n} = "{t}"' for n, t in MESSAGES.items()) + "\n"

FILES = {"a.txt": b"alpha", "b.txt": b"beta"}



def install(wine, tmp_path, flags="", extra="", files="", payload=None, subdir=True):
    """Installs the product silently, its uninstaller in ROOT\\Uninstall unless subdir is false."""
    manifest = MANIFEST.format(subdir='uninstall_subdir = "Uninstall"' if subdir else "", flags=flags,
                               extra=extra, files=files)
    installer = build_product(tmp_path / "product", manifest, dict(FILES, **(payload or {})))
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()
    assert wine.registry.value(UNINSTALL + "\\" + KEY, "InstallLocation") == ROOT


def record(wine):
    return wine.registry.values(UNINSTALL + "\\" + KEY)


def test_automatic_switch_asks_nothing_and_restarts_without_a_question(wine, tmp_path):
    install(wine, tmp_path, flags="uninstall_automatic = true\nuninstaller_offers_restart = true")
    # Wine's ExitWindowsEx starts "wineboot --end-session", with --shutdown only for a shutdown: the
    # process trace shows the restart request.
    wine.env["WINEDEBUG_OVERRIDE"] = "+process"
    run = wine.robot(record(wine)["UninstallString"], after_exit(""))
    assert run.ok, run.summary()
    assert run.boxes == []
    assert record(wine) is None
    requests = [line for line in run.stderr.splitlines() if "wineboot.exe --end-session" in line]
    # (a request refused with EWX_FORCEIFHUNG is made again without it)
    assert requests and not any("--shutdown" in line for line in requests), requests


def test_no_background_window_when_the_product_has_none(wine, tmp_path):
    install(wine, tmp_path, flags="no_installer_window = true")
    run = wine.robot(record(wine)["UninstallString"], '''
        box caption="Set Uninstall" text="Remove Set Product now?"
        answer yes
        box caption="Set Done"
        answer ok
    ''' + after_exit(1))
    assert run.ok, run.summary()
    assert not run.find_windows(cls="ZEP Window Class")


def test_saved_background_bitmap_that_is_gone_leaves_the_plain_window(wine, tmp_path):
    green = write_bmp(tmp_path / "back.bmp", 8, 8, lambda x, y: (0, 255, 0)).read_bytes()
    window = ('[window]\nbitmap = "back.bmp"\nbitmap_size = 100\nstretch_mode = "stretch"\n'
              'top_color = "#000080"\nbottom_color = "#000080"\n')
    install(wine, tmp_path, flags="save_background_bitmap = true", extra=window, payload={"back.bmp": green})
    saved = wine.unix_path(SUBDIR_ROOT + r"\Installer Background.BMP")
    assert saved.exists()
    saved.unlink()
    run = wine.robot(record(wine)["UninstallString"], '''
        box caption="Set Uninstall" text="Remove Set Product now?"
        shot background
        answer yes
        box caption="Set Done"
        answer ok
    ''' + after_exit(1))
    assert run.ok, run.summary()
    left, top, right, bottom = run.only_window(cls="ZEP Window Class").rect
    # The bitmap, had it been drawn, would cover the whole window in green.
    assert run.shot("background").pixel(left + 20, bottom - 20) == (0, 0, 0x80)


def test_a_locked_file_keeps_the_second_batch_the_path_and_the_record(wine, tmp_path):
    # The PATH line is taken out and the second batch run only by a run without errors.
    wine.unix_path(r"C:\autoexec.bat").write_bytes(b"@ECHO OFF\r\n")
    install(wine, tmp_path, flags="add_to_path = true", extra='[batch]\nuninstall2 = "echo two> C:\\\\batch2.txt"\n')
    autoexec = wine.unix_path(r"C:\autoexec.bat").read_bytes()
    assert b"PATH=" in autoexec
    locked = ROOT + r"\docs\b.txt"
    run = wine.robot(while_held(record(wine)["UninstallString"], "lock:" + locked), f'''
        box caption="Set Uninstall"
        answer yes
        box caption="Set Question" text="Errors:\\r\\nCould not delete {locked.replace(chr(92), chr(92) * 2)}\\r\\n"
        answer ok
    ''' + after_exit(1))
    assert run.ok, run.summary()
    assert record(wine)["UninstallBatch2"] == "echo two> C:\\batch2.txt"
    assert not wine.unix_path(r"C:\batch2.txt").exists()
    assert wine.unix_path(r"C:\autoexec.bat").read_bytes() == autoexec
    assert wine.unix_path(SUBDIR_ROOT + r"\Uninstall.exe").exists()


def test_a_locked_file_in_an_automatic_run_shows_no_box(wine, tmp_path):
    install(wine, tmp_path)
    run = wine.robot(while_held(record(wine)["QuietUninstallString"], "lock:" + ROOT + r"\a.txt"), "exit\n")
    assert run.ok, run.summary()
    assert run.boxes == []
    assert record(wine) is not None


def test_a_font_the_user_keeps_stays_and_is_no_longer_listed(wine, tmp_path):
    font = ('\n[[file]]\nsource = "DejaVuSans.ttf"\nkind = "font"\nfont_name = "Set Test Sans (TrueType)"\n'
            'time = 2020-06-01T12:00:00\n')
    install(wine, tmp_path, flags="uninstall_asks_fonts = true", files=font,
            payload={"DejaVuSans.ttf": DEJAVU.read_bytes()})
    assert record(wine)["ProductFonts"] == '"Set Test Sans (TrueType)" "DejaVuSans.ttf" '
    # A file in use keeps the record, so that what became of ProductFonts can be seen.
    run = wine.robot(while_held(record(wine)["UninstallString"], "lock:" + ROOT + r"\a.txt"), '''
        box caption="Set Uninstall"
        answer yes
        box caption="Set Font" text="Remove font Set Test Sans (TrueType)?"
        answer no
        box caption="Set Question"
        answer ok
    ''' + after_exit(1))
    assert run.ok, run.summary()
    assert "ProductFonts" not in record(wine)
    assert wine.registry.value(NT_FONTS, "Set Test Sans (TrueType)") == "DejaVuSans.ttf"
    assert wine.unix_path(r"C:\windows\Fonts\DejaVuSans.ttf").exists()


@pytest.mark.parametrize("subdir", [True, False], ids=["uninstall subfolder", "installation folder"])
def test_self_removal_leaves_the_folder_that_holds_a_users_file(wine, tmp_path, subdir):
    install(wine, tmp_path, subdir=subdir)
    uninstaller = (SUBDIR_ROOT if subdir else ROOT) + r"\Uninstall.exe"
    assert wine.unix_path(uninstaller).exists()
    wine.unix_path(ROOT + r"\user notes.txt").write_bytes(b"mine")
    run = wine.robot(record(wine)["QuietUninstallString"], after_exit(1))
    assert run.ok, run.summary()
    assert sorted(p.name for p in wine.unix_path(ROOT).iterdir()) == ["user notes.txt"]
    assert wine.read_file(ROOT + r"\user notes.txt") == "mine"
