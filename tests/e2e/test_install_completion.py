"""What an installation does after its files: the saved readme and licence texts and background bitmap, the
product's registry keys, the program launched at the end, and a failed run: its report box, its log, the
restart question and no launch."""

import struct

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
