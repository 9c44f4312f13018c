"""The uninstaller image is a runnable program: written out from a built installer by the runtime's own image
code (in the Wine unit test program) and started without arguments, it says that no archive is present. With
DataInFile the payload stays out of it. Bytes appended after the archive section, as a signature would be, go
into the uninstaller an installation writes, and the stub checksum does not count them."""

import pytest

from harness import command_line, windows_path
from installer_damage import InstallerFile
from products import build_product
from startup_installers import NO_ARCHIVE, build_installer

BIG = bytes((i * 7919 >> 3) & 0xFF for i in range(300000))


@pytest.mark.parametrize("archive, data_in_file", [
    ("", False),
    ("data_in_file = true", True),
    ("volume_size = 200000", False),
    ("data_in_file = true\nvolume_size = 200000", True),
], ids=["plain", "data-in-file", "volumes", "data-in-file-volumes"])
def test_uninstaller_image_runs_and_has_no_archive(wine, win32_build, tmp_path, monkeypatch, archive, data_in_file):
    installer = build_installer(tmp_path / "build", archive=archive, files=(("big.bin", BIG),))
    signature = b"appended after the build"
    if data_in_file and "volume" not in archive:
        with open(installer, "ab") as f:  # bytes after the payload, as a signature would be, are kept
            f.write(signature)
    uninstaller = tmp_path / "build" / "uninst.exe"
    monkeypatch.setenv("VARNOBE_TEST_INSTALLER", windows_path(installer))
    monkeypatch.setenv("VARNOBE_TEST_UNINSTALLER", windows_path(uninstaller))
    monkeypatch.setenv("VARNOBE_TEST_DATA_IN_FILE", "1" if data_in_file else "0")
    done = wine.run(win32_build / "tests" / "wine" / "wine_unit_tests.exe",
                    ["--gtest_filter=UninstallerImage.WrittenFromAnInstaller"])
    assert done.exit_code == 0, done.stdout + done.stderr
    assert "[  SKIPPED ]" not in done.stdout

    image = uninstaller.read_bytes()
    section = InstallerFile(installer).section
    assert len(image) < section + 4096, "no payload in the uninstaller"
    if data_in_file and "volume" not in archive:
        assert image.endswith(signature)
    run = wine.fatal_run(command_line(uninstaller))
    assert run.only_box(caption="FATAL ERROR").text == NO_ARCHIVE


APPENDED = r'''
[product]
name = "Tail Product"
install_dir = "C:\\Tail"
uninstall_key = "Tail Key"
uninstall_subdir = "Uninstall"
uninstaller_name = "Uninstall.exe"

[flags]
register_uninstall = true
no_installer_window = true
no_completion_message = true
no_opening_prompt = true
verify_stub_checksum = true

[[file]]
source = "a.txt"
'''


def test_bytes_after_the_section_reach_the_uninstaller_and_keep_the_stub_checksum(wine, tmp_path):
    installer = build_product(tmp_path / "product", APPENDED, {"a.txt": b"tail"})
    inst = InstallerFile(installer)
    assert inst.section + inst.get_section("SizeOfRawData") == len(inst.data), "the archive section ends the file"
    tail = b"SIGNATURE-BLOCK" * 20
    with open(installer, "ab") as f:
        f.write(tail)
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()
    assert run.boxes == [] and run.exit_code == 1  # a stub checksum fault would show error 40
    assert wine.read_file(r"C:\Tail\a.txt") == "tail"
    assert wine.unix_path(r"C:\Tail\Uninstall\Uninstall.exe").read_bytes().endswith(tail)
