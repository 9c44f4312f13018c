"""The benchmark's own checks: the verifier refuses every kind of wrong install, and the generator writes the
same product every time. Run with: python3 -m pytest tests/bench/product"""

import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from bench_install import verify_tree  # noqa: E402

FILES = {"a.txt": b"alpha", "docs/deep/b.bin": b"\0" * 3000, "docs/C.dat": b"gamma" * 10}
TIME = 1709294400


def product_of(files):
    import hashlib
    entries = [{"path": p, "size": len(d), "mtime": TIME + i * 62, "sha256": hashlib.sha256(d).hexdigest()}
               for i, (p, d) in enumerate(sorted(files.items()))]
    return {"files": entries, "total_bytes": sum(e["size"] for e in entries), "large": 2048}


def install(root, product, files):
    for entry in product["files"]:
        path = root / entry["path"]
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(files[entry["path"]])
        os.utime(path, (entry["mtime"], entry["mtime"]))


def damage_size(root):
    (root / "a.txt").write_bytes(b"alph")
    os.utime(root / "a.txt", (TIME, TIME))


def damage_bytes(root):
    # Same size and time, other bytes, in a file the sample hashes (the large one).
    path = root / "docs/deep/b.bin"
    path.write_bytes(b"\1" * 3000)
    os.utime(path, (TIME + 124, TIME + 124))


CASES = [
    ("intact", lambda root: None, ""),
    ("missing file", lambda root: (root / "docs/C.dat").unlink(), "files, expected 3"),
    ("extra file", lambda root: (root / "Install.LOG").write_bytes(b"x"), "4 files, expected 3"),
    ("wrong size", damage_size, "a.txt: 4 bytes"),
    ("wrong time", lambda root: os.utime(root / "a.txt", (TIME + 1, TIME + 1)), "a.txt: time"),
    ("wrong bytes", damage_bytes, "wrong bytes"),
    ("renamed", lambda root: (root / "a.txt").rename(root / "z.txt"), "missing a.txt"),
]


@pytest.mark.parametrize("name,damage,expected", CASES, ids=[c[0] for c in CASES])
def test_verify_tree_refuses_wrong_installs(tmp_path, name, damage, expected):
    product = product_of(FILES)
    install(tmp_path, product, FILES)
    damage(tmp_path)
    problem = verify_tree(tmp_path, product)
    if expected:
        assert expected in problem
    else:
        assert problem == ""


def test_verify_tree_ignores_letter_case_of_names(tmp_path):
    # Windows keeps the case it was given; a peer may write DOCS\c.dat for docs/C.dat.
    product = product_of(FILES)
    install(tmp_path, product, FILES)
    (tmp_path / "docs").rename(tmp_path / "DOCS")
    assert verify_tree(tmp_path, product) == ""


@pytest.mark.skipif(not Path("/usr/lib/i386-linux-gnu/wine/i386-windows").is_dir(), reason="needs wine32's DLLs")
def test_make_product_is_deterministic(tmp_path):
    outputs = []
    for run in ("one", "two"):
        out = tmp_path / run
        subprocess.run([str(HERE / "make_product"), "--preset", "small", "--out", str(out)], check=True,
                       capture_output=True)
        outputs.append(out)
    first, second = (json.loads((o / "product.json").read_text()) for o in outputs)
    assert first == second
    assert (outputs[0] / "floor.bin").read_bytes() == (outputs[1] / "floor.bin").read_bytes()
    assert (outputs[0] / "tolp-compressed.toml").read_text() == (outputs[1] / "tolp-compressed.toml").read_text()
    shutil.rmtree(tmp_path)
