"""The install script under Wine: an installer whose script breaks one rule of the reader ends with that
rule's archive error in the FATAL ERROR box (the built-in text while the message table is not read yet,
message 13 of the script once it is), with exit code 1."""

import subprocess

import pytest

from harness import build_root, command_line

BUILT_IN = (
    "This installation program is corrupt.  This is usually caused by a faulty download, but it can also be "
    "caused by a virus on your computer.  The installation cannot proceed.\r\n\r\nDelete the corrupted "
    "installer (to prevent caching), then re-download it.  If the problem persists, check your system for "
    "viruses.\r\n\r\nError code: {}"
)

MANIFEST = """
[product]
name = "Broken"
[flags]
register_uninstall = true
[messages.English]
13 = "<product>: script fault {0}: %d"
[[file]]
source = "one.txt"
time = 2024-05-01T12:00:00
"""


def make_installer(tmp_path, tag, *changes):
    (tmp_path / "one.txt").write_text("one\r\n")
    manifest = tmp_path / "m.toml"
    manifest.write_text(MANIFEST.format(tag))
    out = tmp_path / "setup.exe"
    helper = build_root() / "host" / "tolp_script_variant"
    subprocess.run([str(helper), str(manifest), str(out), str(build_root() / "win32" / "varnobe.exe"), *changes],
                   check=True, timeout=60)
    return out


def has_installer_window(run):
    return any(w.cls == "ZEP Window Class" for w in run.windows)


@pytest.mark.parametrize("change, code", [
    ("minimum_step_time=10000", 19),
    ("archive_name=   ", 21),
    ("license_texts=21", 24),
    ("readme_texts=21", 26),
    ("bitmap_size=101", 39),
    ("patch_offset=-1", 23),
    ("deletions=1002", 38),
    ("associations=10001", 36),
    ("shortcuts=10001", 48),
    ("uninstall_values=10001", 37),
    ("languages=0", 30),
    ("messages=10001", 31),
])
def test_fault_before_the_message_table_shows_the_built_in_text(wine, tmp_path, change, code):
    run = wine.fatal_run(command_line(make_installer(tmp_path, code, change)))
    assert run.only_box(caption="FATAL ERROR").text == BUILT_IN.format(code)
    # The installer window was made after the third field, before the fault was found.
    assert has_installer_window(run), run.summary()


@pytest.mark.parametrize("args, product", [((), "Broken"), (("/n:Other",), "Other")])
def test_fault_after_the_message_table_shows_message_13(wine, tmp_path, args, product):
    installer = make_installer(tmp_path, "end", "end_marker=0xD3E82B96")
    run = wine.fatal_run(command_line(installer, *args))
    assert run.only_box(caption="FATAL ERROR").text == f"{product}: script fault end: 32"


def test_no_installer_window_with_bit_29(wine, tmp_path):
    installer = make_installer(tmp_path, 19, "minimum_step_time=10000", "flags=0x20000004")
    run = wine.fatal_run(command_line(installer))
    assert run.only_box(caption="FATAL ERROR").text == BUILT_IN.format(19)
    assert not has_installer_window(run), run.summary()
