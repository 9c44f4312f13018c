"""One Wine prefix for the installation benchmark: a win32 prefix posing as Windows XP, made from the
end-to-end harness's template (Desktop and Documents real folders, the menu builder off, windows not managed),
one persistent wineserver for all runs, an Xvfb display, Wine's output in files, TZ=UTC so that file times
read the same on both sides, and every run with a timeout.

A run is timed from the start of `wine` to the exit of the Windows process, in the Linux process that
becomes the Windows process (the `wine` script and loader exec into it, keeping the pid). While it runs a
sampler reads /proc/PID/smaps_rollup every few milliseconds for the private and anonymous memory; the peak
resident size comes from the kernel (wait4's ru_maxrss), exactly.
"""

import os
import shutil
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

REPO = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(REPO / "tests" / "e2e"))
from harness import WinePrefix, Xvfb, windows_path  # noqa: E402

WINE_ENV = {"WINEARCH": "win32", "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
            "TZ": "UTC"}


@dataclass
class Run:
    seconds: float
    exit_code: int
    timed_out: bool
    max_rss: int = 0              # bytes, the kernel's high-water mark of the resident set
    peak_private: int = 0         # bytes, sampled: Private_Clean + Private_Dirty + Private_Hugetlb
    peak_anonymous: int = 0       # bytes, sampled: Anonymous
    samples: int = 0
    first_seen: float = 0.0       # seconds from the start until the watched path appeared (0: never seen)
    stdout: str = ""
    stderr: str = ""
    marks: dict = field(default_factory=dict)
    screenshot: str = ""          # the display when a timeout ended the run (a box it waited on, say)
    cpu: dict = field(default_factory=dict)  # seconds of CPU: "process" (user + system), "server", "display"


def cpu_seconds(pid):
    """User plus system CPU seconds a process has used so far (0 when it is gone)."""
    try:
        fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    except (OSError, TypeError):
        return 0.0
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def smaps_rollup(pid):
    """(private, anonymous) bytes of a process now, or None when it is gone."""
    try:
        with open(f"/proc/{pid}/smaps_rollup", "rb") as f:
            text = f.read()
    except OSError:
        return None
    private = anonymous = 0
    for line in text.split(b"\n"):
        if line.startswith((b"Private_Clean:", b"Private_Dirty:", b"Private_Hugetlb:")):
            private += int(line.split()[1]) * 1024
        elif line.startswith(b"Anonymous:"):
            anonymous = int(line.split()[1]) * 1024
    return private, anonymous


class Sampler(threading.Thread):
    """Samples a process's memory and watches for paths to appear (the first file written, the last one)."""

    def __init__(self, pid, start, interval, watch):
        super().__init__(daemon=True)
        self.pid, self.start_time, self.interval = pid, start, interval
        self.watch = dict(watch or {})  # name -> Path; the time each first exists lands in seen
        self.seen = {}
        self.peak_private = self.peak_anonymous = self.samples = 0
        self.stop = threading.Event()

    def run(self):
        while not self.stop.is_set():
            now = time.perf_counter()
            for name, path in list(self.watch.items()):
                if os.path.lexists(path):
                    self.seen[name] = now - self.start_time
                    del self.watch[name]
            if self.interval:
                memory = smaps_rollup(self.pid)
                if memory:
                    self.samples += 1
                    self.peak_private = max(self.peak_private, memory[0])
                    self.peak_anonymous = max(self.peak_anonymous, memory[1])
            self.stop.wait(self.interval or 0.005)


class BenchPrefix:
    def __init__(self, work):
        self.work = Path(work)
        self.work.mkdir(parents=True, exist_ok=True)
        self.display = Xvfb()
        prefix_path = self.work / "prefix"
        if prefix_path.exists():
            shutil.rmtree(prefix_path)
        WinePrefix(prefix_path, self.work / "make-prefix", version="winxp", display=self.display.display)
        self.path = prefix_path
        self.env = dict(os.environ, WINEPREFIX=str(prefix_path), DISPLAY=self.display.display, **WINE_ENV)
        self.env.pop("WINESERVER", None)
        self.env.pop("WINELOADERNOEXEC", None)
        self.logs = self.work / "logs"
        self.logs.mkdir(exist_ok=True)
        self._count = 0
        # Persistent server, so that no run pays for the server's start or the prefix's loading.
        subprocess.run(["wineserver", "-p"], env=self.env, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.run("cmd", ["/c", "exit", "0"], timeout=120)  # the first run loads the prefix; not measured

    def drive_c(self):
        return self.path / "drive_c"

    def server_pid(self):
        """The pid of this prefix's wineserver (for strace), or None."""
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                exe = os.readlink(f"/proc/{entry}/exe")
                env = open(f"/proc/{entry}/environ", "rb").read()
            except OSError:
                continue
            if "wineserver" in os.path.basename(exe) and f"WINEPREFIX={self.path}".encode() in env:
                return int(entry)
        return None

    def run(self, program, args=(), timeout=300, sample_interval=0.0, watch=None, wrapper=(), cwd=None,
            extra_env=None):
        """Runs program (a Linux path or a Windows name) with args and returns a Run. sample_interval > 0
        samples memory that often; watch maps names to Linux paths whose first appearance is timed."""
        self._count += 1
        out = self.logs / f"{self._count:04d}"
        program = windows_path(program) if str(program).startswith("/") else str(program)
        env = dict(self.env, **(extra_env or {}))
        helpers = {"server": self.server_pid(), "display": self.display.proc.pid}
        cpu_before = {name: cpu_seconds(pid) for name, pid in helpers.items()}
        with open(f"{out}.stdout", "wb") as stdout, open(f"{out}.stderr", "wb") as stderr:
            start = time.perf_counter()
            proc = subprocess.Popen(list(wrapper) + ["wine", program] + [str(a) for a in args], env=env,
                                    stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                    cwd=cwd or self.work, start_new_session=True)
            sampler = Sampler(proc.pid, start, sample_interval, watch)
            sampler.start()
            shot = Path(f"{out}-timeout.png")
            fired = threading.Event()

            def end_run():
                fired.set()
                # What the display shows tells why it hung; then the run goes.
                subprocess.run(["import", "-display", self.display.display, "-window", "root", f"png:{shot}"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               timeout=30)
                os.killpg(proc.pid, signal.SIGKILL)

            deadline = threading.Timer(timeout, end_run)
            deadline.daemon = True
            deadline.start()
            try:
                _, status, usage = os.wait4(proc.pid, 0)
            finally:
                seconds = time.perf_counter() - start
                deadline.cancel()
                timed_out = fired.is_set()
                sampler.stop.set()
            proc.returncode = os.waitstatus_to_exitcode(status)
            sampler.join()
        if timed_out:
            # A box or a hang: whatever else the run started goes too, and the prefix's server is restarted.
            subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-p"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        run = Run(seconds, proc.returncode, timed_out, max_rss=usage.ru_maxrss * 1024,
                  peak_private=sampler.peak_private, peak_anonymous=sampler.peak_anonymous, samples=sampler.samples)
        run.marks = sampler.seen
        run.screenshot = str(shot) if shot.exists() else ""
        run.cpu = {name: cpu_seconds(pid) - cpu_before[name] for name, pid in helpers.items()}
        run.cpu["process"] = usage.ru_utime + usage.ru_stime
        run.cpu["process_system"] = usage.ru_stime
        run.stdout = Path(f"{out}.stdout").read_text(errors="replace")
        run.stderr = Path(f"{out}.stderr").read_text(errors="replace")
        return run

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        self.display.stop()
