"""tolp extract against a real silent installation of the same installer: every file the installation writes
is extracted below the folder of its folder variable, with the same bytes, time and write permission, and
nothing else is; tolp verify passes the installer."""

import os
import subprocess

from harness import build_root, command_line
from products import build_product

MANIFEST = r'''
[product]
name = "Extract Product"
publisher = "Varnobe Tests"
install_dir = "C:\\Extract Product"
uninstall_subdir = "Uninstall"

[flags]
register_uninstall = true
no_installer_window = true

[[file]]
source = "a.txt"
time = 2024-05-01T12:34:56
attributes = ["read_only"]

[[file]]
source = "tree"
name = "docs"
time = 2023-01-02T03:04:05

[[file]]
source = "shared.dat"
kind = "shared"

[[file]]
source = "old-name.txt"
destination = "new-name.txt"

[[file]]
source = "beside.txt"
in_uninstall_dir = true

[[file]]
source = "folder.txt"
destination = "%InstallDir%\\extra\\"

[[file]]
source = "tool.bin"
kind = "versioned"
version = "1.0"

[[file]]
source = "never.txt"
overwrite = "never"
'''

FILES = {"a.txt": b"alpha", "tree/guide.txt": b"guide " * 1000, "tree/deep/more.txt": b"more",
         "shared.dat": bytes(range(256)), "old-name.txt": b"renamed", "beside.txt": b"beside",
         "folder.txt": b"in a folder", "tool.bin": b"\0tool", "never.txt": b"never"}

# Where each folder variable of tolp extract lies on the installing machine.
FOLDERS = {"InstallDir": r"C:\Extract Product", "SharedDir": r"C:\Program Files\Common Files\Varnobe Tests"}


def tree(root):
    """{relative path: (bytes, mtime, writable)} of the files below root."""
    return {p.relative_to(root).as_posix(): (p.read_bytes(), int(p.stat().st_mtime), bool(p.stat().st_mode & 0o222))
            for p in root.rglob("*") if p.is_file()}


def test_extract_writes_what_a_silent_installation_writes(wine, tmp_path):
    installer = build_product(tmp_path / "product", MANIFEST, FILES)
    tolp = build_root() / "host" / "tolp"
    verified = subprocess.run([str(tolp), "verify", str(installer)], capture_output=True, text=True, timeout=60)
    assert verified.returncode == 0, verified.stdout + verified.stderr
    assert "no archive fault: 9 file(s)" in verified.stdout
    out = tmp_path / "extracted"
    extracted = subprocess.run([str(tolp), "extract", str(installer), "-o", str(out)], capture_output=True, text=True,
                               timeout=60)
    assert extracted.returncode == 0, extracted.stdout + extracted.stderr
    assert 'InstallDir/never.txt: not written (overwrite "never")' in extracted.stdout

    wine.env["TZ"] = "UTC"  # the runtime gives a file its time as local time; tolp extract as UTC
    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()

    assert sorted(p.name for p in out.iterdir()) == sorted(FOLDERS)
    for variable, folder in FOLDERS.items():
        installed = tree(wine.unix_path(folder))
        # The installation also leaves its uninstaller and log; extract writes the product's files only.
        for own in ("Uninstall/Install.LOG", "Uninstall/Uninstall.DAT"):
            installed.pop(own, None)
        installed = {name: value for name, value in installed.items() if not name.endswith(".exe")}
        assert tree(out / variable) == installed, variable


def test_tolp_through_a_link_on_the_path(tmp_path):
    """No Wine: tolp started by name through a symbolic link finds the runtime beside its real file, and says
    what is wrong with an unknown command."""
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    (bin_dir / "tolp").symlink_to(build_root() / "host" / "tolp")
    env = dict(os.environ, PATH=f"{bin_dir}:{os.environ['PATH']}")
    (tmp_path / "a.txt").write_bytes(b"a")
    (tmp_path / "m.toml").write_text('[product]\nname = "Linked"\n[[file]]\nsource = "a.txt"\n')

    def tolp(*args):
        return subprocess.run(["tolp", *args], capture_output=True, text=True, env=env, cwd=tmp_path, timeout=60)

    built = tolp("build", "m.toml", "-o", "setup.exe")
    assert built.returncode == 0, built.stderr
    assert "setup.exe: 1 file(s)" in built.stdout
    assert tolp("verify", "setup.exe").returncode == 0
    unknown = tolp("bogus")
    assert unknown.returncode == 1
    assert 'unknown command "bogus"' in unknown.stderr
    assert tolp("--version").stdout.startswith("tolp 16.0")
