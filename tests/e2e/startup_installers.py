"""Test installers of the start-up tests, built with tolp from the runtime of this build, and the texts the
runtime shows for them."""

import subprocess

from harness import build_root

BUILT_IN = (
    "This installation program is corrupt.  This is usually caused by a faulty download, but it can also be "
    "caused by a virus on your computer.  The installation cannot proceed.\r\n\r\nDelete the corrupted "
    "installer (to prevent caching), then re-download it.  If the problem persists, check your system for "
    "viruses.\r\n\r\nError code: {}"
)
MESSAGE_13 = "Damaged setup, code {}."

NO_ARCHIVE = (
    "This program performs installations and uninstallations.\r\nThere is no installation archive present.\r\n"
    "No Uninstallation parameters were specified.\r\n\r\nYou should not delete this program or execute it directly."
)
DEFAULT_FILES = (("a.txt", b"alpha " * 50), ("b.bin", bytes(range(256)) * 8))


def build_installer(folder, flags=(), archive="", files=DEFAULT_FILES, messages=None, window=False,
                    stub="varnobe.exe", prompt=False):
    """Builds folder/setup.exe with tolp from a small manifest: the given ProductFlags names, [archive] lines,
    files (name, bytes) and message texts (message 13 is MESSAGE_13 unless given); no installer window
    unless asked, and no opening question or completion box, so that a sound installer runs to its end
    without a box. stub: the runtime program of the win32 build it is made of; prompt: the opening question
    is asked."""
    folder.mkdir(parents=True, exist_ok=True)
    lines = ['[product]', 'name = "Damage Test"', '', '[flags]', f'no_installer_window = {str(not window).lower()}']
    lines += ["no_completion_message = true"] + ([] if prompt else ["no_opening_prompt = true"])
    lines += [f"{flag} = true" for flag in flags]
    texts = {13: MESSAGE_13.format("%d"), **(messages or {})}
    lines += ['', '[archive]', 'name = "Data"', archive, '', '[messages.English]']
    lines += [f'{n} = "{text}"' for n, text in texts.items()]
    for name, content in files:
        (folder / name).write_bytes(content)
        lines += ['', '[[file]]', f'source = "{name}"']
    manifest = folder / "setup.toml"
    manifest.write_text("\n".join(lines) + "\n")
    output = folder / "setup.exe"
    tolp = build_root() / "host" / "tolp"
    done = subprocess.run([str(tolp), "build", str(manifest), "-o", str(output),
                           "--stub", str(build_root() / "win32" / stub)],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return output
