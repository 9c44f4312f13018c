"""Signed installers: `tolp build --sign-pkcs12` signs with a throw-away certificate through osslsigncode; the
signature is intact, `tolp verify` passes, the installer installs under Wine and the uninstaller it leaves
(without the certificate table) uninstalls. Builds that cannot be signed soundly, a missing osslsigncode and
a wrong password fail without writing or replacing the installer, and never show the password."""

import os
import struct
import subprocess
from pathlib import Path

import pytest

from harness import build_root, command_line
from products import after_exit

PASSWORD = "throw-away pass"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
ROOT = r"C:\Program Files\Signed Product"
UNINSTALLER = ROOT + r"\Uninstall\Uninstall.exe"

MANIFEST = r'''
[product]
name = "Signed Product"
version = "1.0"
install_dir = "C:\\Program Files\\Signed Product"
uninstall_key = "Signed Key"
uninstall_subdir = "Uninstall"
uninstaller_name = "Uninstall.exe"

[flags]
register_uninstall = true
no_opening_prompt = true
no_completion_message = true
{flags}

[archive]
{archive}

[[file]]
source = "big.bin"

[[file]]
source = "a.txt"
'''

BIG = bytes((i * 7919 >> 3) & 0xFF for i in range(300000))



@pytest.fixture(scope="module")
def certificate(tmp_path_factory):
    """A self-signed code-signing certificate and its key in a PKCS#12 file with PASSWORD; (p12, cert.pem)."""
    folder = tmp_path_factory.mktemp("certificate")
    key, cert, p12 = folder / "key.pem", folder / "cert.pem", folder / "signer.p12"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=Throw-away Signer", "-addext", "extendedKeyUsage=codeSigning"],
                   check=True, capture_output=True)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", cert, "-out", p12,
                    "-passout", "pass:" + PASSWORD], check=True, capture_output=True)
    return p12, cert


def tolp_build(folder, p12, flags="", archive="", password=PASSWORD, path=None):
    """Builds folder/setup.exe with --sign-pkcs12; the finished process."""
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "big.bin").write_bytes(BIG)
    (folder / "a.txt").write_bytes(b"alpha")
    manifest = folder / "setup.toml"
    manifest.write_text(MANIFEST.format(flags=flags, archive=archive))
    env = dict(os.environ, TOLP_SIGN_PASSWORD=password, PATH=path or os.environ["PATH"])
    tolp, stub = build_root() / "host" / "tolp", build_root() / "win32" / "varnobe.exe"
    return subprocess.run([str(tolp), "build", str(manifest), "-o", str(folder / "setup.exe"), "--stub", str(stub),
                           "--sign-pkcs12", str(p12)], capture_output=True, text=True, env=env)


def security_directory(path):
    """(file offset, size) of the PE's certificate table entry."""
    data = Path(path).read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    return struct.unpack_from("<II", data, pe + 0x98)


@pytest.mark.parametrize("archive", ["", "data_in_file = true", "volume_size = 200000"],
                         ids=["plain", "data-in-file", "volumes"])
def test_signed_installer_verifies_installs_and_uninstalls(wine, tmp_path, certificate, archive):
    p12, cert = certificate
    done = tolp_build(tmp_path / "product", p12, archive=archive)
    assert done.returncode == 0, done.stderr
    assert ", signed" in done.stdout
    assert PASSWORD not in done.stdout + done.stderr
    installer = tmp_path / "product" / "setup.exe"
    offset, size = security_directory(installer)
    assert size > 0 and offset + size == installer.stat().st_size

    # Self-signed: without the certificate as a trusted root the chain fails, but the digest must match; with
    # it the whole signature verifies.
    untrusted = subprocess.run(["osslsigncode", "verify", "-in", installer], capture_output=True, text=True)
    digests = [line.split(":", 1)[1].strip() for line in untrusted.stdout.splitlines()
               if line.startswith(("Current message digest", "Calculated message digest"))]
    assert len(digests) == 2 and digests[0] == digests[1], untrusted.stdout
    trusted = subprocess.run(["osslsigncode", "verify", "-CAfile", cert, "-in", installer],
                             capture_output=True, text=True)
    assert trusted.returncode == 0 and "Signature verification: ok" in trusted.stdout, trusted.stdout
    verify = subprocess.run([str(build_root() / "host" / "tolp"), "verify", str(installer)],
                            capture_output=True, text=True)
    assert verify.returncode == 0, verify.stdout + verify.stderr

    run = wine.robot(command_line(installer, "/a"), "exit 1")
    assert run.ok, run.summary()
    assert wine.unix_path(ROOT + r"\big.bin").read_bytes() == BIG
    uninstaller = wine.unix_path(UNINSTALLER).read_bytes()
    assert security_directory(wine.unix_path(UNINSTALLER)) == (0, 0)
    assert installer.read_bytes()[offset:offset + 64] not in uninstaller, "the certificate table is left out"
    assert len(uninstaller) < (build_root() / "win32" / "varnobe.exe").stat().st_size + 4096, "no file data"

    quiet = wine.registry.values(UNINSTALL + r"\Signed Key")["QuietUninstallString"]
    # Run from the uninstaller's own folder, it copies itself away and ends; the robot waits for the copy.
    run = wine.robot(quiet, after_exit())
    assert run.ok, run.summary()
    assert run.boxes == []
    assert not wine.unix_path(ROOT + r"\big.bin").exists()
    assert wine.registry.values(UNINSTALL + r"\Signed Key") is None


def test_unsignable_builds_fail_and_leave_the_old_installer(tmp_path, certificate):
    p12, _ = certificate
    empty_path = tmp_path / "no-tools"
    empty_path.mkdir()
    cases = [
        (dict(flags="verify_stub_checksum = true"), "flags.verify_stub_checksum cannot be combined"),
        (dict(archive="data_in_file = true\nvolume_size = 200000"), "archive.data_in_file with volumes"),
        (dict(path=str(empty_path)), "osslsigncode was not found"),
        (dict(password="Not-The-Pa55"), "osslsigncode could not sign the installer"),
    ]
    for number, (options, message) in enumerate(cases):
        folder = tmp_path / f"case{number}"
        folder.mkdir()
        old = folder / "setup.exe"
        old.write_bytes(b"an earlier build")
        done = tolp_build(folder, p12, **options)
        assert done.returncode == 1, (options, done.stdout)
        assert message in done.stderr, (options, done.stderr)
        assert options.get("password", PASSWORD) not in done.stderr
        assert old.read_bytes() == b"an earlier build", options
        assert sorted(p.name for p in folder.iterdir()) == ["a.txt", "big.bin", "setup.exe", "setup.toml"], options
