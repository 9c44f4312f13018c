"""A private Xvfb display, one per pytest worker, that wine-run uses instead of starting its own."""

import os
import subprocess
import time


class Xvfb:
    def __init__(self, size="1024x768x24"):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 15
        with os.fdopen(read_end, "rb") as r:
            os.set_blocking(r.fileno(), False)
            while not number.endswith(b"\n") and time.monotonic() < deadline and self.proc.poll() is None:
                try:
                    number += r.read() or b""
                except BlockingIOError:
                    pass
                time.sleep(0.02)
        if not number.strip():
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
