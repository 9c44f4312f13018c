"""Runs programs in one Wine prefix through tests/wine/wine-run, plainly or through the robot."""

import os
import signal
import subprocess
from dataclasses import dataclass
from pathlib import Path

from .registry import Registry
from .robot_log import RobotRun
from .screenshot import take_screenshot

REPO = Path(__file__).resolve().parents[3]
WINE_RUN = REPO / "tests" / "wine" / "wine-run"


def build_root():
    return Path(os.environ.get("BUILD_ROOT", REPO / "build")).resolve()


def windows_path(path):
    """The Windows form of a Linux path, through Wine's Z: drive."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def quote_argument(arg):
    """One argument quoted as Windows programs read command lines (only when it needs quotes)."""
    arg = str(arg)
    if arg and not any(c in arg for c in ' \t"'):
        return arg
    out, slashes = '"', 0
    for c in arg:
        if c == "\\":
            slashes += 1
            continue
        out += "\\" * (slashes * 2 + 1 if c == '"' else slashes) + c
        slashes = 0
    return out + "\\" * (slashes * 2) + '"'


def command_line(program, *args):
    """A raw command line: the program (a Linux path or a Windows one) quoted, then the arguments."""
    program = str(program)
    if program.startswith("/"):
        program = windows_path(program)
    return " ".join([f'"{program}"'] + [quote_argument(a) for a in args])


@dataclass
class Run:
    """A plain run: exit code (124 when wine-run's timeout ended it) and Wine's output."""
    exit_code: int
    stdout: str
    stderr: str

    @property
    def timed_out(self):
        return self.exit_code == 124


class WinePrefix:
    """One test's own prefix, copied from the shared template, and the runs made in it."""

    def __init__(self, path, work, version="winxp", display=None, timeout=120):
        self.path = Path(path)
        self.work = Path(work)          # scripts, logs and screenshots of the runs
        self.version = version
        self.display = display          # None: each run gets a private Xvfb
        self.timeout = timeout
        self.env = {}                   # more environment for every run, e.g. {"TZ": "Asia/Tokyo"}
        self.registry = Registry(self.path)
        self._runs = 0
        self.work.mkdir(parents=True, exist_ok=True)
        self._wine_run(["--make-prefix", str(self.path)], self.work / "make-prefix", timeout=600)

    @property
    def drive_c(self):
        return self.path / "drive_c"

    def unix_path(self, windows):
        """The Linux path of a C: or Z: path, e.g. r'C:\\Program Files\\X' -> <prefix>/drive_c/Program Files/X."""
        drive, _, rest = windows.partition(":")
        parts = [p for p in rest.replace("\\", "/").split("/") if p]
        base = {"c": self.drive_c, "z": Path("/")}[drive.lower()]
        return base.joinpath(*parts)

    def read_file(self, windows, encoding="latin-1"):
        return self.unix_path(windows).read_text(encoding=encoding)

    def _next_dir(self, kind):
        self._runs += 1
        folder = self.work / f"{self._runs:02d}-{kind}"
        folder.mkdir(parents=True)
        return folder

    def _wine_run(self, args, out, timeout=None, cwd=None, shots=None):
        timeout = timeout or self.timeout
        env = dict(os.environ, WINE_VERSION=self.version, **self.env)
        if self.display:
            env["WINE_RUN_DISPLAY"] = self.display
        out = Path(out)
        out.mkdir(parents=True, exist_ok=True)
        options = ["--timeout", str(timeout), "--out", str(out)]
        if cwd:
            options += ["--cwd", str(cwd)]
        if shots:
            options += ["--shots", str(shots)]
        if args[0] != "--make-prefix":
            options += ["--prefix", str(self.path)]
            args = options + args
        with open(out / "wine-run.log", "wb") as log:
            # Output to a file, never a pipe; wine-run's own timeout comes first, this one is a safety net.
            proc = subprocess.Popen([str(WINE_RUN)] + args, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                    start_new_session=True)
            try:
                code = proc.wait(timeout=timeout + 60)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
                raise AssertionError(f"wine-run did not end within {timeout + 60} s: {args}")
        if code == 125:
            raise AssertionError(f"wine-run failed: {(out / 'wine-run.log').read_text(errors='replace')}")
        return code

    def _output(self, out, name):
        path = Path(out) / name
        return path.read_text(encoding="utf-8", errors="replace") if path.exists() else ""

    def run(self, program, args=(), cwd=None, timeout=None):
        """Runs program (a Linux path or a Windows program name) with args; no robot, no answers. The working
        folder is cwd (a Linux path), or else the run's own folder, never the folder pytest started in."""
        out = self._next_dir("run")
        code = self._wine_run([str(program)] + [str(a) for a in args], out, timeout=timeout, cwd=cwd or out)
        return Run(code, self._output(out, "stdout"), self._output(out, "stderr"))

    def robot(self, command, script="", cwd=None, timeout=None, step_timeout=30, image=None):
        """Starts the raw command line `command` through the robot and answers as `script` says (robot
        script lines, see docs/testing.md). cwd is the program's working folder (a Linux or Windows path),
        by default the run's own folder. image, a Linux path, is the program file loaded when it is not the
        command line's first item."""
        out = self._next_dir("robot")
        shots = out / "shots"
        header = [f"timeout {step_timeout}"]
        if cwd:
            header.append(f"cwd {windows_path(cwd) if str(cwd).startswith('/') else cwd}")
        if image:
            header.append(f"image {windows_path(image)}")
        header.append(f"run {command}")
        lines = header + [line.strip() for line in script.strip().splitlines()]
        (out / "script.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
        robot_exe = build_root() / "win32" / "robot.exe"
        log = out / "robot.jsonl"
        code = self._wine_run([str(robot_exe), "--log", windows_path(log), windows_path(out / "script.txt")],
                              out, timeout=timeout, cwd=out, shots=shots)
        run = RobotRun(code, log, shots, self._output(out, "stdout"), self._output(out, "stderr"))
        if code == 124:
            raise AssertionError(f"the robot run hit wine-run's timeout:\n{run.summary()}")
        return run

    def fatal_run(self, command, image=None, before=""):
        """Starts `command` through the robot, expecting a FATAL ERROR box (after the robot lines `before`):
        answers it and checks that the program then ended with exit code 1. Returns the run."""
        run = self.robot(command, before + '''
            box caption="FATAL ERROR"
            answer ok
            exit 1
        ''', image=image)
        assert run.ok, run.summary()
        assert run.exit_code == 1
        return run

    def screenshot(self, name="screen"):
        """The display now (only with a shared display; during a run, use the script's `shot NAME`)."""
        if not self.display:
            raise AssertionError("no shared display: take screenshots with the robot's shot step")
        return take_screenshot(self.display, self.work / f"{name}.ppm")
