"""Shared files, COM servers and type libraries: SharedDLLs counts across products and over a reinstall,
servers registered by their own DllRegisterServer (the test server writes a marker value named after its
path), a type library registered with OLE Automation, the log lines of each, and what the uninstaller
releases again; and servers registered though their file was not written or not counted."""

import calendar
import os

from harness import build_root, command_line, windows_path
from products import build_product, register_product, read_log

SYSTEM = r"C:\windows\system32"
SHARED_DLLS = r"HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs"
MARKERS = r"HKLM\Software\Varnobe Tests\COM Servers"
COMMON = r"C:\Program Files\Common Files\Varnobe Shared"
TYPE_LIBRARY = r"HKCR\TypeLib\{8D5E2A51-3C47-4B8E-9F1A-6A2B7C3D4E51}\1.2\0\win32"


def built_file(name):
    return (build_root() / "win32" / "tests" / "wine" / name).read_bytes()


def record(product):
    return rf"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\{product}"


def manifest(name, files, registered=True):
    """A silent product in C:\\<name>, sharing its shared folder with the others, with [[file]] tables given as
    (source, kind, extra lines)."""
    flags = "register_uninstall = true\n" if registered else ""
    text = f'[product]\nname = "{name}"\ninstall_dir = "C:\\\\{name}"\nshared_folder = "Varnobe Shared"\n' \
           'uninstaller_name = "Uninstall.exe"\n\n' \
           f"[flags]\n{flags}always_save_log = true\nautomatic = true\nno_installer_window = true\n"
    for source, kind, extra in files:
        text += f'\n[[file]]\nsource = "{source}"\nkind = "{kind}"\n{extra}'
    return text


def install(wine, folder, text, files):
    run = wine.robot(command_line(build_product(folder, text, files)), "exit 1")
    assert run.ok, run.summary()
    assert run.boxes == [], run.summary()


def uninstall(wine, product):
    run = wine.robot(wine.registry.value(record(product), "QuietUninstallString"), "exit 1")
    assert run.ok, run.summary()
    assert not wine.registry.has_key(record(product))


def registering_lines(wine, product):
    [section] = read_log(wine, rf"C:\{product}\Install.LOG")
    assert "Installation Complete" in section
    return [line for line in section if line.startswith("Registering ")]


def counts(wine, paths):
    return {path: wine.registry.value(SHARED_DLLS, path) for path in paths}


def test_products_count_shared_files_register_servers_and_release_them(wine, tmp_path):
    server = built_file("com_server.dll")
    files = {"com_server.dll": server, "com_server_failing.dll": built_file("com_server_failing.dll"),
             "version_none.dll": built_file("version_none.dll"), "type_library.tlb": built_file("type_library.tlb"),
             "common.dat": b"common"}
    # A server already in place: "never" skips its write, yet it is registered and counted.
    wine.unix_path(SYSTEM + r"\found.dll").write_bytes(server)
    install(wine, tmp_path / "one", manifest("Shared One", [
        ("com_server.dll", "com_server", ""),
        ("com_server_failing.dll", "com_server", ""),
        ("version_none.dll", "com_server", ""),
        ("type_library.tlb", "type_library", ""),
        ("common.dat", "shared", ""),
        ("com_server.dll", "com_server", 'destination = "found.dll"\noverwrite = "never"\n'),
    ]), files)
    install(wine, tmp_path / "two", manifest("Shared Two", [("common.dat", "shared", "")]), files)
    install(wine, tmp_path / "three", manifest("Unregistered", [
        ("com_server.dll", "com_server", 'destination = "unlisted.dll"\n')], registered=False), files)

    assert registering_lines(wine, "Shared One") == [
        rf'Registering COM File "{SYSTEM}\com_server.dll"...OK',
        rf'Registering COM File "{SYSTEM}\com_server_failing.dll"...DllRegisterServer() Failed: 0x80040201',
        rf'Registering COM File "{SYSTEM}\version_none.dll"...GetProcAddress("DllRegisterServer") Failed',
        rf'Registering COM File "{SYSTEM}\found.dll"...OK',
        rf'Registering Type Library "{SYSTEM}\type_library.tlb"...OK',
    ]
    assert registering_lines(wine, "Unregistered") == [rf'Registering COM File "{SYSTEM}\unlisted.dll"...OK']

    system = {name: rf"{SYSTEM}\{name}" for name in ("com_server.dll", "com_server_failing.dll", "version_none.dll",
                                                      "type_library.tlb", "found.dll", "unlisted.dll")}
    common = COMMON + r"\common.dat"
    assert counts(wine, [*system.values(), common]) == {**{path: 1 for path in system.values()},
                                                        system["unlisted.dll"]: None, common: 2}
    assert wine.registry.value_type(SHARED_DLLS, common) == 4  # REG_DWORD
    # The server found in place, counted by no one, is listed with the keep marker.
    assert wine.registry.value(record("Shared One"), "SharedFiles") == ";".join(f'"{entry}"' for entry in (
        system["com_server.dll"] + "^", system["com_server_failing.dll"] + "^", system["version_none.dll"] + "^",
        system["type_library.tlb"] + "\xa9", common, system["found.dll"] + " "))
    assert wine.registry.value(record("Shared Two"), "SharedFiles") == f'"{common}"'

    registered = {system[name].lower() for name in ("com_server.dll", "found.dll", "unlisted.dll")}
    assert {name.lower() for name in wine.registry.values(MARKERS)} == registered
    assert wine.registry.value(TYPE_LIBRARY).lower() == system["type_library.tlb"].lower()

    uninstall(wine, "Shared Two")
    assert wine.registry.value(SHARED_DLLS, common) == 1
    assert wine.unix_path(common).read_bytes() == b"common"

    uninstall(wine, "Shared One")
    assert counts(wine, [*system.values(), common]) == {path: None for path in [*system.values(), common]}
    gone = [common] + [system[name] for name in ("com_server.dll", "com_server_failing.dll", "version_none.dll",
                                                 "type_library.tlb")]
    assert [path for path in gone if wine.unix_path(path).exists()] == []
    assert wine.unix_path(system["found.dll"]).read_bytes() == server
    assert {name.lower() for name in wine.registry.values(MARKERS)} == registered - {system["com_server.dll"].lower()}
    assert not wine.registry.has_key(TYPE_LIBRARY.rsplit("\\", 2)[0])


def test_a_reinstall_releases_the_earlier_references_before_counting(wine, tmp_path):
    wine.unix_path(r"C:\Earlier").mkdir()
    register_product(wine, "Again", {"UninstallString": r"C:\Earlier\u.exe /u:Again", "InstallLocation": r"C:\Earlier",
                                     "SharedFiles": rf'"{SYSTEM}\again.dll^";"{SYSTEM}\old.dll"'})
    reg = wine.work / "counts.reg"
    escaped = SYSTEM.replace("\\", "\\\\")
    reg.write_text("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs]\r\n"
                   f'"{escaped}\\\\again.dll"=dword:00000001\r\n"{escaped}\\\\old.dll"=dword:00000003\r\n')
    assert wine.run("regedit", ["/s", windows_path(reg)]).exit_code == 0
    text = manifest("Again", [("com_server.dll", "com_server", 'destination = "again.dll"\n')])
    text = text.replace("[flags]\n", "[flags]\nno_reinstall_question = true\n")
    install(wine, tmp_path / "again", text, {"com_server.dll": built_file("com_server.dll")})

    assert wine.unix_path(r"C:\Earlier\Install.LOG").exists()  # installed over the earlier folder
    assert wine.registry.value(SHARED_DLLS, rf"{SYSTEM}\again.dll") == 1  # released to nothing, counted again
    assert wine.registry.value(SHARED_DLLS, rf"{SYSTEM}\old.dll") == 2
    assert wine.registry.value(MARKERS, rf"{SYSTEM}\again.dll") == "registered"
    assert wine.registry.value(record("Again"), "SharedFiles") == rf'"{SYSTEM}\again.dll^"'  # the new entries only


def test_a_server_kept_for_its_newer_date_is_still_registered_and_counted(wine, tmp_path):
    server = wine.unix_path(SYSTEM + r"\kept.dll")
    server.write_bytes(built_file("com_server.dll"))
    newer = calendar.timegm((2021, 1, 1, 0, 0, 0))  # newer than the entry's time: the date rule keeps it
    os.utime(server, (newer, newer))
    install(wine, tmp_path / "kept", manifest("Kept Server", [
        ("com_server.dll", "com_server", 'destination = "kept.dll"\ntime = 2020-01-01T00:00:00\n')]),
        {"com_server.dll": built_file("com_server.dll")})
    assert int(server.stat().st_mtime) == newer  # not written
    assert registering_lines(wine, "Kept Server") == [rf'Registering COM File "{SYSTEM}\kept.dll"...OK']
    assert wine.registry.value(SHARED_DLLS, SYSTEM + r"\kept.dll") == 1
    assert wine.registry.value(MARKERS, SYSTEM + r"\kept.dll") == "registered"


def test_an_unregistered_product_counts_nothing_yet_registers_its_type_library(wine, tmp_path):
    install(wine, tmp_path / "plain", manifest("Plain Library", [
        ("com_server.dll", "com_server", 'destination = "plain.dll"\n'),
        ("type_library.tlb", "type_library", 'destination = "plain.tlb"\n')], registered=False),
        {"com_server.dll": built_file("com_server.dll"), "type_library.tlb": built_file("type_library.tlb")})
    server, library = SYSTEM + r"\plain.dll", SYSTEM + r"\plain.tlb"
    assert registering_lines(wine, "Plain Library") == [rf'Registering COM File "{server}"...OK',
                                                         rf'Registering Type Library "{library}"...OK']
    assert counts(wine, [server, library]) == {server: None, library: None}
    assert wine.registry.value(MARKERS, server) == "registered"
    assert wine.registry.value(TYPE_LIBRARY).lower() == library.lower()
