"""Products for the installation tests: a manifest and its files, built into an installer with tolp from the
runtime of this build, and what an installation left in a Wine prefix; the command line of a program run
while files are held open, and the robot's wait for an uninstaller's self-removal."""

import subprocess
from pathlib import Path

from harness import build_root, command_line, windows_path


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


def while_held(command, *holds):
    """The command line that runs `command` while testprog_holdfile holds files open without sharing: each
    of `holds` is "lock:PATH" or "report:PATH" (the held files' short paths written there)."""
    return command_line(build_root() / "win32" / "testprog_holdfile.exe", *holds, "--") + " " + command


def after_exit(code=1):
    """The end of a robot script for an uninstaller that leaves its self-removal batch running: the
    program's exit (with `code`; "" for any), then a wait, since the batch waits for the program to end and
    Wine's processes end with the robot, and a program of the robot's own to end the script."""
    return f"""
    exit {code}
    sleep 2500
    run C:\\windows\\system32\\cmd.exe /c exit 0
    exit 0
"""
