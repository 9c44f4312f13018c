"""A damaged archive ends the run with its numbered error in the FATAL ERROR box: the built-in text before the
message table is loaded, message 13 of the script after; exit code 1 every time. Installers are built with
tolp and damaged field by field with installer_damage."""

import pytest

from harness import command_line, windows_path
from installer_damage import InstallerFile
from startup_installers import BUILT_IN, MESSAGE_13, NO_ARCHIVE, build_installer

def fatal_text(wine, path, image=None):
    return wine.fatal_run(command_line(path), image=image).only_box(caption="FATAL ERROR").text


def damaged_copy(path, damage):
    """A damaged copy of the installer beside it. Damage to the PE headers keeps Windows from loading a
    program, so such a copy is named as the program's own file on the command line (InstallSource, which the
    runtime reads the PE headers, the stub and the tail from) while the intact installer is what runs."""
    inst = InstallerFile(path)
    damage(inst)
    copy = path.with_name("damaged.exe")
    inst.save(copy)
    return copy


def damaged_in_place(path, damage):
    inst = InstallerFile(path)
    damage(inst)
    inst.save()
    return path


# Damage to the file's PE headers, seen by the runtime in InstallSource only; the stub is read after the
# script, so error 35 shows message 13.
PE_HEADERS = [
    ("e_lfanew 0x1001", lambda i: i.set_pe("e_lfanew", 0x1001), BUILT_IN.format(43)),
    ("e_lfanew 0x3F", lambda i: i.set_pe("e_lfanew", 0x3F), BUILT_IN.format(43)),
    ("three sections", lambda i: i.set_pe("NumberOfSections", 3), BUILT_IN.format(44)),
    ("100 sections", lambda i: i.set_pe("NumberOfSections", 100), BUILT_IN.format(44)),
    ("PointerToRawData 0", lambda i: i.set_section("PointerToRawData", 0), BUILT_IN.format(9)),
    ("file shorter than PointerToRawData", lambda i: i.set_section("PointerToRawData", 0x7FFFFF00),
     MESSAGE_13.format(35)),
    ("file cut before the section", lambda i: i.data.__delitem__(slice(i.section - 1, None)), MESSAGE_13.format(35)),
    ("file cut in the section table", lambda i: i.data.__delitem__(slice(i.entry - 8, None)), BUILT_IN.format(46)),
]

# Damage to the archive in the loaded image, before the script is read: the built-in text.
EARLY = [
    ("magic", lambda i: i.set_header("magic", 0xA4F23DE4), 20),
    ("settings size 0", lambda i: i.set_header("settings_size", 0), 22),
    ("settings size 0x3200000", lambda i: i.set_header("settings_size", 0x3200000), 22),
    ("settings size past the section", lambda i: i.set_header("settings_size", 0x31FFFFF), 34),
    ("section data size negative", lambda i: i.set_header("section_data_size", -1), 45),
    ("section data size past the section", lambda i: i.set_header("section_data_size", 0x7FFFFFF0), 34),
    ("file count negative", lambda i: i.set_header("file_count", -5), 27),
    ("payload size negative", lambda i: i.set_header("payload_size", -1), 29),
    ("size entry 0x40000001", lambda i: i.set_file_size(1, 0x40000001), 28),
    ("settings block damaged", lambda i: i.data.__setitem__(i.settings()[0], i.settings()[1][0] ^ 0xFF), 47),
    ("settings key", lambda i: i.rekey_settings(0x12345678), 25),
]

# Damage found after the script (and its message table) was read: message 13.
LATE = [
    ("payload checksum", lambda i: i.set_header("payload_checksum", i.header("payload_checksum") + 1), 55),
    ("entry name empty", lambda i: i.payload_byte(0, 0, fix_checksum=True), 70),
    ("entry name leaves its folder", lambda i: i.payload_byte(0, ord("\\"), fix_checksum=True), 74),
    ("entry contents", lambda i: i.payload_byte(len("a.txt") + 1 + 12 + 3, ord("X"), fix_checksum=True), 100),
    ("entry runs past the payload", lambda i: i.set_file_size(1, 0x3FFFFFFF), 73),
]


@pytest.mark.parametrize("what, damage, text", PE_HEADERS, ids=[c[0] for c in PE_HEADERS])
def test_pe_header_damage_in_the_own_file(wine, tmp_path, what, damage, text):
    path = build_installer(tmp_path / "build")
    assert fatal_text(wine, damaged_copy(path, damage), image=path) == text


@pytest.mark.parametrize("what, damage, code", EARLY, ids=[c[0] for c in EARLY])
def test_early_damage_shows_built_in_text(wine, tmp_path, what, damage, code):
    path = damaged_in_place(build_installer(tmp_path / "build"), damage)
    assert fatal_text(wine, path) == BUILT_IN.format(code)


@pytest.mark.parametrize("what, damage, code", LATE, ids=[c[0] for c in LATE])
def test_late_damage_shows_message_13(wine, tmp_path, what, damage, code):
    path = damaged_in_place(build_installer(tmp_path / "build"), damage)
    assert fatal_text(wine, path) == MESSAGE_13.format(code)


# The first pass runs while the questions are asked; what it finds shows only where extraction begins.
AFTER_QUESTIONS = [
    ("compressed, checksum", ("compress_payload",), "", LATE[0][1], 55),
    ("compressed, decoding", ("compress_payload",), "data_in_file = true", LATE[1][1], 60),
    ("data in file, entry name", (), "data_in_file = true", LATE[1][1], 70),
]


@pytest.mark.parametrize("what, flags, archive, damage, code", AFTER_QUESTIONS,
                         ids=[c[0] for c in AFTER_QUESTIONS])
def test_damage_shows_after_the_questions(wine, tmp_path, what, flags, archive, damage, code):
    path = damaged_in_place(build_installer(tmp_path / "build", flags=flags, archive=archive, prompt=True), damage)
    refused = wine.robot(command_line(path), """
        box text*="This will install"
        answer no
        exit 1
    """)
    assert refused.ok, refused.summary()
    assert [box.caption for box in refused.boxes] == ["Damage Test Setup"]
    run = wine.robot(command_line(path), """
        box text*="This will install"
        answer yes
        box caption="FATAL ERROR"
        answer ok
        exit 1
    """)
    assert run.ok, run.summary()
    assert [box.text for box in run.boxes][1:] == [MESSAGE_13.format(code)]


def test_own_file_named_without_extension_gets_exe(wine, tmp_path):
    path = build_installer(tmp_path / "build")
    copy = damaged_copy(path, lambda i: i.set_pe("NumberOfSections", 3))
    command = '"' + windows_path(copy)[:-len(".exe")] + '" /a'
    run = wine.fatal_run(command, image=path)
    assert run.only_box(caption="FATAL ERROR").text == BUILT_IN.format(44)


def test_own_file_that_cannot_be_opened(wine, tmp_path):
    path = build_installer(tmp_path / "build")
    missing = path.with_name("missing.exe")
    assert fatal_text(wine, missing, image=path) == (
        "Error code 1: The varnobe could not open itself.\r\nFilename: " + windows_path(missing) +
        "\r\nError #3: The file was not found.")


def test_fault_over_the_installer_window(wine, tmp_path):
    path = damaged_in_place(build_installer(tmp_path / "build", window=True),
                            lambda i: i.set_header("payload_checksum", i.header("payload_checksum") ^ 1))
    run = wine.fatal_run(command_line(path), before='window caption="Damage Test"\n')
    assert run.only_box(caption="FATAL ERROR").text == MESSAGE_13.format(55)


def test_product_name_from_the_command_line_reaches_message_13(wine, tmp_path):
    path = build_installer(tmp_path / "build", messages={13: "<product> is damaged (%d)."})
    damaged_in_place(path, lambda i: i.set_header("payload_checksum", i.header("payload_checksum") ^ 1))
    run = wine.fatal_run(command_line(path) + ' /a /n:"Other Name"')
    assert run.only_box(caption="FATAL ERROR").text == "Other Name is damaged (55)."


def test_stub_checksum_counts_only_with_bit_32(wine, tmp_path):
    for flags, shown in (((), False), (("verify_stub_checksum",), True)):
        path = build_installer(tmp_path / ("on" if shown else "off"), flags=flags)
        inst = InstallerFile(path)
        inst.set_header("stub_checksum", inst.header("stub_checksum") ^ 1)
        inst.save()
        run = wine.robot(command_line(path), '''
            box caption="FATAL ERROR"
            answer ok
            exit 1
        ''' if shown else "exit 1")
        assert run.ok, run.summary()
        assert run.exit_code == 1
        if shown:
            assert run.only_box(caption="FATAL ERROR").text == MESSAGE_13.format(40)
        else:
            assert run.boxes == []


def test_whole_payload_block_that_does_not_decode(wine, tmp_path):
    path = build_installer(tmp_path / "build", flags=("compress_payload",))
    inst = InstallerFile(path)
    inst.payload_byte(0, 0, fix_checksum=True)  # the block's magic
    inst.save()
    assert fatal_text(wine, path) == MESSAGE_13.format(60)


@pytest.mark.parametrize("version, refused", [(1600, False), (1000, False), (1601, True)])
def test_archive_version(wine, tmp_path, version, refused):
    path = build_installer(tmp_path / "build", files=())
    inst = InstallerFile(path)
    inst.set_header("version", version)
    inst.save()
    if not refused:
        run = wine.robot(command_line(path), "exit 1")
        assert run.ok, run.summary()
        assert run.boxes == [] and run.exit_code == 1
        return
    assert fatal_text(wine, path) == (
        "The installer version (16.0) does not match the version of TOLP (16.0).  Close all applications and "
        "reinstall TOLP.")


def test_section_under_another_name_is_no_archive(wine, tmp_path):
    path = build_installer(tmp_path / "build")
    inst = InstallerFile(path)
    inst.set_section("Name", b".tolq")
    inst.save()
    assert fatal_text(wine, path) == NO_ARCHIVE


@pytest.mark.parametrize("wine_version", ["win98", "winxp", "win7"])
def test_valid_archive_on_every_windows(wine, tmp_path):
    path = build_installer(tmp_path / "build", flags=("compress_payload",))
    run = wine.robot(command_line(path), "exit 1")
    assert run.ok, run.summary()
    assert run.boxes == [] and run.exit_code == 1


@pytest.mark.parametrize("flags, archive", [
    ((), ""),
    (("compress_payload",), ""),
    ((), "data_in_file = true"),
    (("compress_payload",), "data_in_file = true"),
], ids=["plain", "compressed", "data-in-file", "compressed-data-in-file"])
def test_valid_archive_ends_without_a_box(wine, tmp_path, flags, archive):
    path = build_installer(tmp_path / "build", flags=flags, archive=archive)
    run = wine.robot(command_line(path), "exit 1")
    assert run.ok, run.summary()
    assert run.boxes == [] and run.exit_code == 1


def test_no_files_ends_without_a_box(wine, tmp_path):
    path = build_installer(tmp_path / "build", files=())
    assert InstallerFile(path).header("file_count") == 0
    run = wine.robot(command_line(path) + " /a", "exit 1")
    assert run.ok, run.summary()
    assert run.boxes == [] and run.exit_code == 1
