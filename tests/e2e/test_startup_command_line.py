"""The installer's start: command-line faults with the usage text, the uninstall hand-off without a name, and
a program without an archive, each in the FATAL ERROR box, with exit code 1 every time."""

import pytest

from harness import command_line
from startup_installers import NO_ARCHIVE

USAGE_TAIL = (
    "\r\n\r\nUsage:\r\n"
    'varnobe.exe [/a] [/b1:"commands"] [/b2:"commands"] [/b3:"commands"] [/d:"dir"] [/n:"name"] [/u:"name"] '
    '[/r:"program"]\r\n\r\n'
    "/a                  \tAutomatic mode.\r\n"
    '/d:"dir"        \tOverride installation directory.\r\n'
    '/b1:"commands"\tAdd commands to the end of the Pre-Installation Batch.\r\n'
    '/b2:"commands"\tAdd commands to the end of the Post-Installation Batch.\r\n'
    '/b3:"commands"\tAdd commands to the end of the Installation-Exit Batch.\r\n'
    '/n:"name"\tOverride product name.\r\n'
    '/u:"name"\tUninstall product by name.\r\n'
    '/r:"program"\tRun the specified program after a successful installation.'
)

def fatal_box(wine, command):
    return wine.fatal_run(command).only_box(caption="FATAL ERROR")


@pytest.mark.parametrize("args, first_line", [
    (' setup', "Unexpected command line parameter:\nsetup"),
    (' /ab', "Illegal command line atom:\nab"),
    (' -x', "Illegal command line atom:\nx"),
    (' /r:notepad', "Illegal command line atom:\nr:notepad"),
    (' /b2:echo', "Illegal command line atom:\nb2:echo"),
    (' /a /d:"c:\\my dir" "quoted"', 'Unexpected command line parameter:\n"quoted"'),
    (' /u', "Product name required"),
    (' /uninstall', "Product name required"),
    (' /a /u:', "Product name required"),
])
def test_command_line_fault_shows_usage(wine, win32_build, args, first_line):
    box = fatal_box(wine, command_line(win32_build / "varnobe.exe") + args)
    assert box.text == first_line + USAGE_TAIL


@pytest.mark.parametrize("args", ["", " /a", ' /d:"c:\\x y" /n:Name', " /a / -", " " + "/a " * 19 + "/bad"])
def test_program_without_archive_says_so(wine, win32_build, args):
    box = fatal_box(wine, command_line(win32_build / "varnobe.exe") + args)
    assert box.text == NO_ARCHIVE


def test_uninstall_option_never_opens_the_archive(wine, win32_build):
    # The uninstaller looks the product up in the registry instead: no archive error, only its own box.
    run = wine.robot(command_line(win32_build / "varnobe.exe") + ' /u:"Some Product"', '''
        box caption="Error" text="No product named 'Some Product' is installed."
        answer ok
        exit 1
    ''')
    assert run.ok, run.summary()
    assert run.exit_code == 1
    assert [box.caption for box in run.boxes] == ["Error"]


@pytest.mark.parametrize("wine_version", ["win98", "win7"])
def test_usage_and_no_archive_on_other_windows(wine, win32_build):
    assert fatal_box(wine, command_line(win32_build / "varnobe.exe") + " /x").text == (
        "Illegal command line atom:\nx" + USAGE_TAIL)
    assert fatal_box(wine, command_line(win32_build / "varnobe.exe")).text == NO_ARCHIVE
