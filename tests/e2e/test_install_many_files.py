"""Many small files in one installation: each one whole and with its time, and their lines in the log and
the error report in archive order, also when some of them are held open by another program or the run is
cancelled in the middle of them."""

from datetime import datetime
from zoneinfo import ZoneInfo

from harness import command_line
from products import build_product, read_log, while_held

ZONE = "Asia/Tokyo"
TIME = "2024-05-01T12:34:56"

MANIFEST = r'''
[product]
name = "Many Product"
install_dir = "C:\\Many"
minimum_step_time = 0

[flags]
always_save_log = true
detailed_log = true
no_installer_window = true
no_opening_prompt = true
no_completion_message = true

[[file]]
source = "files"
time = 2024-05-01T12:34:56
'''


def product_files(count, size):
    """count files in two folders, each of its own bytes, in the order tolp packs them."""
    files = {}
    for i in range(count):
        folder = "one" if i < count // 2 else "two"
        files[f"files/{folder}/f{i:04}.dat"] = bytes([i % 251]) * (size + i)
    return files


def installed_name(name):
    return name.removeprefix("files/").replace("/", "\\")


def unix_path(wine, name):
    return wine.unix_path("C:\\Many\\" + installed_name(name))


def assert_whole(wine, files, names):
    stamp = datetime.fromisoformat(TIME).replace(tzinfo=ZoneInfo(ZONE)).timestamp()
    for name in names:
        path = unix_path(wine, name)
        assert path.read_bytes() == files[name], name
        assert path.stat().st_mtime == stamp, name


def test_files_held_open_are_reported_in_archive_order_among_the_others(wine, tmp_path):
    files = product_files(60, 100)
    names = list(files)
    held = [names[7], names[8], names[40]]
    installer = build_product(tmp_path / "product", MANIFEST, files)
    wine.env["TZ"] = ZONE
    root = wine.unix_path(r"C:\Many")
    for name in held:
        path = root / name.removeprefix("files/")
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(b"held")
    locks = ["lock:C:\\Many\\" + installed_name(name) for name in held]
    run = wine.robot(while_held(command_line(installer, "/a"), *locks), "exit 1", step_timeout=60)
    assert run.ok, run.summary()

    written = [name for name in names if name not in held]
    assert_whole(wine, files, written)
    for name in held:
        assert unix_path(wine, name).read_bytes() == b"held"
    [section] = read_log(wine, r"C:\Many\Install.LOG")
    reported = [line for line in section if " -> " in line]
    assert reported == [f"{installed_name(n)} -> C:\\Many\\{installed_name(n)}" for n in written]
    # The files that could not be written, in archive order, in the error report at the end of the log.
    text = "\r\n".join(section)
    report = "".join(f"\r\nFailed to create C:\\Many\\{installed_name(n)}\r\nSharing violation.\r\n" for n in held)
    assert report in text, text


def test_a_cancel_among_the_files_leaves_each_one_whole(wine, tmp_path):
    files = product_files(6000, 1000)
    installer = build_product(tmp_path / "product", MANIFEST, files)
    wine.env["TZ"] = ZONE
    run = wine.robot(command_line(installer), r'''
        timeout 60
        window caption="Many Product Setup" ctl1011*=".dat -> C:\\Many\\"
        click 1003
        box text="Do you really want to cancel the installation of Many Product?"
        answer yes
        exit 1
    ''', timeout=120)
    assert run.ok, run.summary()
    root = wine.unix_path(r"C:\Many")
    present = [name for name in files if unix_path(wine, name).exists()]
    assert 0 < len(present) < len(files)
    assert_whole(wine, files, present)
    assert not (root / "Install.LOG").exists()
