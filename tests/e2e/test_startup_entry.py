"""The program's own entry point: WinMain gets the process command line after the program name (to the
first blank outside double quotes, then the blanks after it), whatever bytes the name holds."""

import pytest


@pytest.mark.parametrize("program", [
    r'"C:\My Setup\setup.exe"',
    r'C:\"My Setup"\setup.exe',
    r'C:\Für\setup.exe',  # unquoted, with bytes above 127: they belong to the name
    r'setup',
])
def test_the_options_after_the_program_name_reach_the_installer(wine, win32_build, program):
    run = wine.fatal_run(program + ' \t/x', image=win32_build / "varnobe.exe")
    assert run.only_box(caption="FATAL ERROR").text.startswith("Illegal command line atom:\nx\r\n\r\nUsage:")
