"""Volume files continue the payload: found beside the installer with their serials, asked for when missing
(message 26, caption 27) or wrong (message 30 in front), and the run may be cancelled (message 28)."""

import struct

import pytest

from harness import command_line
from startup_installers import build_installer

BIG = bytes((i * 7919 >> 3) & 0xFF for i in range(300000))
MESSAGES = {26: "Insert volume %d (drive %c).", 27: "Volume needed", 28: "Cancel the installation?",
            30: "That is not the right volume.", 20: "Damage Test Setup"}
PROMPT = "Insert volume {} (drive Z)."
WRONG = "That is not the right volume.\r\n\r\n"


def build(tmp_path, data_in_file=False, folder="build"):
    archive = "volume_size = 120000\nfirst_volume_serial = 7" + ("\ndata_in_file = true" if data_in_file else "")
    path = build_installer(tmp_path / folder, archive=archive, files=(("big.bin", BIG),), messages=MESSAGES)
    volumes = sorted(path.parent.glob("Data*.ZEP"))
    assert [v.name for v in volumes] == ["Data2.ZEP", "Data3.ZEP"]
    assert [struct.unpack_from("<I", v.read_bytes())[0] for v in volumes] == [7, 8]
    return path


@pytest.mark.parametrize("data_in_file, folder", [(False, "build"), (True, "build"), (False, "disk;1")],
                         ids=["in-section", "data-in-file", "folder-with-semicolon"])
def test_volumes_complete_the_payload(wine, tmp_path, data_in_file, folder):
    path = build(tmp_path, data_in_file, folder)
    run = wine.robot(command_line(path), "exit 1")
    assert run.ok, run.summary()
    assert run.boxes == [] and run.exit_code == 1


def ask_and_cancel(wine, path, expected_text):
    run = wine.robot(command_line(path), f'''
        box caption="Volume needed"
        answer cancel
        box caption="Damage Test Setup"
        answer yes
        exit 1
    ''')
    assert run.ok, run.summary()
    volume_box, cancel_box = run.boxes
    assert volume_box.text == expected_text
    assert volume_box.buttons() == ["OK", "Cancel"]
    assert cancel_box.text == "Cancel the installation?"
    return run


def test_missing_volume_is_asked_for(wine, tmp_path):
    path = build(tmp_path)
    (path.parent / "Data3.ZEP").unlink()
    ask_and_cancel(wine, path, PROMPT.format(3))


def test_volume_with_the_wrong_serial_is_asked_for_again(wine, tmp_path):
    path = build(tmp_path)
    volume = path.parent / "Data3.ZEP"
    data = bytearray(volume.read_bytes())
    struct.pack_into("<I", data, 0, 9)
    volume.write_bytes(data)
    ask_and_cancel(wine, path, WRONG + PROMPT.format(3))


def test_too_small_volume_is_wrong(wine, tmp_path):
    path = build(tmp_path)
    (path.parent / "Data2.ZEP").write_bytes(struct.pack("<I", 7))
    ask_and_cancel(wine, path, WRONG + PROMPT.format(2))


def test_not_cancelling_asks_again(wine, tmp_path):
    path = build(tmp_path)
    (path.parent / "Data2.ZEP").unlink()
    run = wine.robot(command_line(path), '''
        box caption="Volume needed"
        answer cancel
        box caption="Damage Test Setup"
        answer no
        box caption="Volume needed" text*=right
        answer ok
        box caption="Volume needed"
        answer cancel
        box caption="Damage Test Setup"
        answer yes
        exit 1
    ''')
    assert run.ok, run.summary()
    texts = [b.text for b in run.boxes if b.caption == "Volume needed"]
    assert texts == [PROMPT.format(2)] + [WRONG + PROMPT.format(2)] * 2
