"""Products for the installation tests: a manifest and its files, built into an installer with tolp from the
runtime of this build, and what an installation left in a Wine prefix."""

import subprocess
from pathlib import Path

from harness import build_root, windows_path


def build_product(folder, manifest, files=None, name="setup.exe"):
    """Writes files (name -> bytes) and the manifest text into folder and builds folder/name with tolp."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for file_name, content in (files or {}).items():
        path = folder / file_name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content)
    manifest_path = folder / (Path(name).stem + ".toml")
    manifest_path.write_text(manifest)
    output = folder / name
    tolp, stub = build_root() / "host" / "tolp", build_root() / "win32" / "varnobe.exe"
    done = subprocess.run([str(tolp), "build", str(manifest_path), "-o", str(output), "--stub", str(stub)],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return output


def log_sections(text):
    """Install.LOG's text (its bytes as latin-1, line ends as they stand) split into its sections, each a list
    of lines (the empty first line dropped)."""
    sections = text.split("\r\nInstallation log for: ")
    assert sections[0] == "", f"Install.LOG does not begin with a section: {text[:80]!r}"
    return [("Installation log for: " + s).split("\r\n") for s in sections[1:]]


def read_log(wine, path):
    """The sections of the Install.LOG at a Windows path of the prefix."""
    return log_sections(wine.unix_path(path).read_bytes().decode("latin-1"))


def register_product(wine, key, values):
    """Writes an uninstall record (the values under HKLM\\...\\Uninstall\\key) with regedit, as an earlier
    installation of the product would have left it."""
    lines = ["REGEDIT4", "", f"[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{key}]"]
    for name, value in values.items():
        escaped = value.replace("\\", "\\\\").replace('"', '\\"')
        lines.append(f'"{name}"="{escaped}"')
    reg = wine.work / f"record-{key}.reg"
    reg.write_text("\r\n".join(lines) + "\r\n", encoding="latin-1")
    run = wine.run("regedit", ["/s", windows_path(reg)])
    assert run.exit_code == 0, run.stderr
