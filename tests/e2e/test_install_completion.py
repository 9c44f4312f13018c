"""What an installation does after its files: the saved readme and licence texts and background bitmap, the
product's registry keys, the program launched at the end, and a failed run: its report box, its log, the
restart question and no launch; without a box in automatic mode, a section appended each time. And the log a
successful run leaves: only when the product always saves it, and with no question about it; and all of the
steps after the files for an archive that has none."""

import struct

import pytest

from harness import command_line
from products import build_product, read_log

LAUNCH = ' /r:"cmd /c echo launched> C:\\launched.txt"'


def bitmap():
    """A 2 x 2, 24-bit .BMP file."""
    rows = (b"\x00\x00\xff" * 2 + b"\x00\x00") * 2
    info = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, len(rows), 0, 0, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(rows), 0, 0, 14 + len(info)) + info + rows


COMPLETE = r'''
[product]
name = "Complete Product"
install_dir = "C:\\Complete"
registry_key = "Varnobe Tests\\Complete"
uninstall_subdir = "Uninstall"

[flags]
always_save_log = true
save_readme_files = true
save_license_files = true
save_background_bitmap = true
no_installer_window = true

[window]
bitmap = "bg.bmp"

[pages]
readme_texts = ["Read <product> first."]
license_texts = ["First licence.", "Second licence."]

[[file]]
source = "a.txt"
'''


def test_saved_texts_bitmap_keys_and_the_launch_program(wine, tmp_path):
    installer = build_product(tmp_path / "product", COMPLETE, {"a.txt": b"a", "bg.bmp": bitmap()})
    run = wine.robot(command_line(installer, "/a") + LAUNCH, '''
        sleep 3000
        exit 1
    ''')
    assert run.ok, run.summary()
    assert wine.read_file(r"C:\Complete\readme.txt") == "Read <product> first."
    assert wine.read_file(r"C:\Complete\eula1.txt") == "First licence."
    assert wine.read_file(r"C:\Complete\eula2.txt") == "Second licence."
    saved = wine.unix_path(r"C:\Complete\Uninstall\Installer Background.BMP").read_bytes()
    assert saved[:2] == b"BM" and saved[-16:] == bitmap()[-16:]
    assert wine.registry.has_key(r"HKLM\Software\Varnobe Tests\Complete")
    assert wine.registry.has_key(r"HKCU\Software\Varnobe Tests\Complete")
    assert wine.read_file(r"C:\launched.txt").strip() == "launched"
    [section] = read_log(wine, r"C:\Complete\Uninstall\Install.LOG")
    assert "Launch on exit: cmd /c echo launched> C:\\launched.txt" in section


FAILING = r'''
[product]
name = "Failing Product"
install_dir = "C:\\Failing"

[flags]
no_opening_prompt = true
restart_required = true
no_installer_window = true

[pages]
readme_texts = ["Readme."]

[[file]]
source = "a.txt"

[[file]]
source = "b.txt"
name = "blocked\\b.txt"
'''


def test_a_failed_run_reports_logs_asks_to_restart_and_launches_nothing(wine, tmp_path):
    root = wine.unix_path(r"C:\Failing")
    root.mkdir()
    (root / "blocked").write_bytes(b"a file where the folder should be")
    installer = build_product(tmp_path / "product", FAILING, {"a.txt": b"a", "b.txt": b"b"})
    run = wine.robot(command_line(installer) + LAUNCH, r'''
        window caption="Read Me"
        click 1001
        box caption="Installation Errors" text*="finished with errors"
        answer no
        box text*="Windows must be restarted"
        answer no
        sleep 2000
        exit 1
    ''')
    assert run.ok, run.summary()
    assert "C:\\Failing\\Install.LOG" in run.only_box(caption="Installation Errors").text
    assert wine.read_file(r"C:\Failing\a.txt") == "a"
    assert not wine.unix_path(r"C:\launched.txt").exists()
    [section] = read_log(wine, r"C:\Failing\Install.LOG")
    text = "\r\n".join(section)
    assert "Failed to create the folder C:\\Failing\\blocked\r\n" in text
    assert "Not installed: C:\\Failing\\blocked\\b.txt\r\n" in text
    assert "Launch on exit: cmd /c echo launched> C:\\launched.txt" in text


EMPTY = r'''
[product]
name = "Empty Product"
install_dir = "C:\\Empty Product"
uninstall_key = "Empty Key"
uninstaller_name = "Uninstall.exe"

[flags]
register_uninstall = true
always_save_log = true
no_installer_window = true
{compress}

[batch]
post_install = "echo post>> C:\\empty-post.txt"
'''


@pytest.mark.parametrize("compress", ["", "compress_payload = true"], ids=["plain", "compressed"])
def test_an_archive_without_files_still_runs_every_later_step(wine, tmp_path, compress):
    # An empty payload is nothing to decode, and no file is no reason to skip what follows the files.
    installer = build_product(tmp_path / "product", EMPTY.format(compress=compress))
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()
    assert run.boxes == []
    assert wine.read_file(r"C:\empty-post.txt").strip() == "post"
    assert wine.unix_path(r"C:\Empty Product\Uninstall.exe").is_file()
    assert wine.unix_path(r"C:\Empty Product\Uninstall.DAT").is_file()
    assert wine.registry.has_key(r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Empty Key")
    [section] = read_log(wine, r"C:\Empty Product\Install.LOG")
    assert section[0] == "Installation log for: Empty Product"


def test_a_failed_silent_run_shows_no_box_and_each_run_appends_its_section(wine, tmp_path):
    root = wine.unix_path(r"C:\Failing")
    root.mkdir()
    (root / "blocked").write_bytes(b"a file where the folder should be")
    manifest = FAILING.replace("restart_required = true\n", "")
    installer = build_product(tmp_path / "product", manifest, {"a.txt": b"a", "b.txt": b"b"})
    for _ in range(2):
        run = wine.robot(command_line(installer, "/a"), "exit 1")
        assert run.ok, run.summary()
        assert run.boxes == [], run.summary()
    sections = read_log(wine, r"C:\Failing\Install.LOG")
    assert len(sections) == 2
    for section in sections:
        text = "\r\n".join(section)
        assert "Not installed: C:\\Failing\\blocked\\b.txt\r\n" in text, text
        assert "Installation Complete" not in text, text


SUCCEEDING = r'''
[product]
name = "Logged Product"
install_dir = "C:\\Logged"

[flags]
no_opening_prompt = true
no_installer_window = true
{flags}

[[file]]
source = "a.txt"
'''


@pytest.mark.parametrize("always_save_log", [True, False])
def test_a_successful_run_shows_only_its_completion_box_and_saves_the_log_when_told(wine, tmp_path,
                                                                                     always_save_log):
    manifest = SUCCEEDING.replace("{flags}", "always_save_log = true" if always_save_log else "")
    installer = build_product(tmp_path / "product", manifest, {"a.txt": b"a"})
    run = wine.robot(command_line(installer), '''
        box caption="Installation Complete"
        answer ok
        exit 1
    ''')
    assert run.ok, run.summary()
    assert [box.caption for box in run.boxes] == ["Installation Complete"], run.summary()
    log = wine.unix_path(r"C:\Logged\Install.LOG")
    if not always_save_log:
        assert not log.exists()
        return
    text = log.read_bytes().decode("latin-1")
    assert text.startswith("\r\nInstallation log for: Logged Product\r\n"), text
    assert text.endswith("\r\n\r\nInstallation Complete\r\n\r\n"), text
