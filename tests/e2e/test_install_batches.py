"""The author's batches at their steps of an installation: before the files, after the registration and at
the end, each with its command-line additions, seeing the folder variables even in a folder whose name
holds command characters."""

from harness import command_line
from products import build_product

FOLDER = "C:\\Smith & Co"

MANIFEST = r'''
[product]
name = "Batch Product"
install_dir = "C:\\Smith & Co"

[flags]
no_installer_window = true
quiet_pre_install_batch = true
quiet_post_install_batch = true
quiet_exit_batch = true

[batch]
pre_install = "if not exist \"%InstallDir%\\a.txt\" echo pre>> C:\\batches.txt\nset InstallD>> C:\\batches.txt"
post_install = "if exist \"%InstallDir%\\a.txt\" echo post sees a.txt>> C:\\batches.txt\n@pause"
exit = "echo exit>> C:\\batches.txt"

[[file]]
source = "a.txt"
'''

ADDITIONS = ' /b1:"echo b1>> C:\\batches.txt" /b2:"echo b2>> C:\\batches.txt" /b3:"echo b3>> C:\\batches.txt"'


def test_batches_run_at_their_steps_with_their_additions(wine, tmp_path):
    installer = build_product(tmp_path / "product", MANIFEST, {"a.txt": b"a"})
    run = wine.robot(command_line(installer, "/a") + ADDITIONS, "exit 1", timeout=120)
    assert run.ok, run.summary()
    lines = wine.unix_path(r"C:\batches.txt").read_bytes().decode("latin-1").split("\r\n")
    assert [line.rstrip() for line in lines] == ["pre", f"InstallDir={FOLDER}", "InstallDrive=C:", "b1",
                                                 "post sees a.txt", "b2", "exit", "b3", ""]
    assert wine.read_file(FOLDER + r"\a.txt") == "a"
    assert not wine.unix_path(FOLDER + r"\TOLPBAT.BAT").exists()
    assert not list(wine.unix_path(r"C:\\").glob("injected*"))
