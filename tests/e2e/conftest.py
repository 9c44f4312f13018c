"""End-to-end tests under Wine.

Usage (see docs/testing.md for more):

    def test_something(wine):                       # a fresh prefix of its own, Windows XP by default
        run = wine.robot(command_line(build_root() / "win32" / "varnobe.exe", "/x"), '''
            box caption="FATAL ERROR"
            answer ok
            exit 1
        ''')                                        # robot script lines; the robot starts the raw command line
        assert run.ok, run.summary()
        assert run.only_box(caption="FATAL ERROR").text.startswith("Illegal")
        assert wine.registry.value(r"HKCU\\Software\\X", "Name") == "y"
        assert (wine.drive_c / "Program Files").is_dir()

    @pytest.mark.parametrize("wine_version", ["win98", "winxp", "win7"])
    def test_on_every_windows(wine): ...

    wine.run(program, args, cwd=..., timeout=...) runs without the robot (exit_code, stdout, stderr).
    run.windows / run.boxes / run.only_window(caption=...) / run.shot("name").pixel(x, y) read the log.

Build outputs come from $BUILD_ROOT (default <repo>/build): build_root() / "win32" / "varnobe.exe".
pytest --keep-prefix keeps each test's prefix (in its tmp_path) for a look afterwards.
"""

import os
import subprocess

import pytest

from harness import WinePrefix, Xvfb, build_root


def pytest_addoption(parser):
    parser.addoption("--keep-prefix", action="store_true", help="keep each test's Wine prefix")


@pytest.fixture(scope="session")
def wine_display():
    """One Xvfb display for this pytest worker; its tests run one after the other on it."""
    display = Xvfb()
    yield display.display
    display.stop()


@pytest.fixture
def wine_version():
    """The Windows version Wine poses as; parametrize this name to choose others."""
    return "winxp"


@pytest.fixture
def wine(request, tmp_path, wine_display, wine_version):
    prefix = WinePrefix(tmp_path / "prefix", tmp_path / "runs", version=wine_version, display=wine_display)
    yield prefix
    if not request.config.getoption("--keep-prefix") and prefix.path.exists():
        # A prefix is large; it goes away in the background while the next test runs.
        trash = prefix.path.with_name("prefix.removed")
        os.rename(prefix.path, trash)
        subprocess.Popen(["rm", "-rf", str(trash)], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, start_new_session=True)


@pytest.fixture(scope="session")
def win32_build():
    """The win32 build folder; skips nothing: a missing build is a failure."""
    folder = build_root() / "win32"
    assert (folder / "robot.exe").exists(), f"no {folder / 'robot.exe'}: run scripts/build first"
    return folder
