"""The robot's log as Python objects: every window it saw, what it did, how the program ended."""

import json
from dataclasses import dataclass, field
from pathlib import Path

from .screenshot import Screenshot


@dataclass
class Control:
    id: int
    cls: str
    text: str
    enabled: bool
    visible: bool
    style: int
    rect: tuple
    checked: int = None      # check boxes and radio buttons: 0, 1 (or 2 for indeterminate)
    items: list = None       # list boxes and combo boxes: every entry
    selected: int = None     # list boxes and combo boxes: the selected index or -1
    pos: int = None          # progress bars
    range: tuple = None      # progress bars: (low, high)

    @classmethod
    def from_record(cls, r):
        return cls(id=r["id"], cls=r["class"], text=r["text"], enabled=r["enabled"], visible=r["visible"],
                   style=int(r["style"], 16), rect=tuple(r["rect"]), checked=r.get("checked"),
                   items=r.get("items"), selected=r.get("selected"), pos=r.get("pos"),
                   range=tuple(r["range"]) if "range" in r else None)


@dataclass
class Window:
    hwnd: str
    pid: int
    cls: str
    caption: str
    is_box: bool
    text: str               # a message box's text; '' for other windows
    enabled: bool
    style: int
    rect: tuple             # screen coordinates (left, top, right, bottom)
    controls: list = field(default_factory=list)
    t: int = 0              # milliseconds since the robot started

    @classmethod
    def from_record(cls, r):
        return cls(hwnd=r["hwnd"], pid=r["pid"], cls=r["class"], caption=r["caption"], is_box=r["box"],
                   text=r["text"], enabled=r["enabled"], style=int(r["style"], 16), rect=tuple(r["rect"]),
                   controls=[Control.from_record(c) for c in r["controls"]], t=r["t"])

    def control(self, id):
        """The control with this id; AssertionError when the window has none."""
        for c in self.controls:
            if c.id == id:
                return c
        raise AssertionError(f"window {self.caption!r} has no control {id}; it has "
                             f"{[(c.id, c.cls, c.text) for c in self.controls]}")

    def buttons(self):
        """Texts of the visible push buttons, in window order (a message box's answers)."""
        return [c.text for c in self.controls if c.cls.lower() == "button" and c.visible and c.checked is None]

    def matches(self, caption=None, cls=None, text=None, box=None):
        return ((caption is None or self.caption == caption) and (cls is None or self.cls == cls)
                and (text is None or self.text == text) and (box is None or self.is_box == box))


class RobotRun:
    """A program run through the robot. `exit_code` is the program's (None when the robot had to end it);
    `robot_code` is the robot's: 0 every step done, 2 a step failed, 3 bad script."""

    def __init__(self, robot_code, log_path, shots_dir, stdout="", stderr=""):
        self.robot_code = robot_code
        self.log_path = Path(log_path)
        self.shots_dir = Path(shots_dir)
        self.stdout, self.stderr = stdout, stderr
        text = self.log_path.read_text(encoding="utf-8") if self.log_path.exists() else ""
        self.events = [json.loads(line) for line in text.splitlines() if line.strip()]

    @property
    def ok(self):
        return self.robot_code == 0

    @property
    def exit_code(self):
        for e in self.events:
            if e["event"] == "exit":
                return e["code"]
        return None

    @property
    def failure(self):
        """The robot's failure record (line, step, reason, open windows) or None."""
        return next((e for e in self.events if e["event"] == "fail"), None)

    @property
    def killed(self):
        return any(e["event"] == "killed" for e in self.events)

    @property
    def windows(self):
        """Every window as it was recorded, in order; a window recorded again (because it changed before the
        robot acted on it) appears once for each record."""
        return [Window.from_record(e) for e in self.events if e["event"] == "window"]

    @property
    def boxes(self):
        return [w for w in self._latest() if w.is_box]

    def _latest(self):
        """Each window once, as last recorded, in the order they first appeared."""
        latest = {}
        for w in self.windows:
            latest.setdefault(w.hwnd, []).append(w)
        return [records[-1] for records in latest.values()]

    def find_windows(self, **filters):
        """Windows (each once, as last recorded) with caption=, cls=, text=, box= as given."""
        return [w for w in self._latest() if w.matches(**filters)]

    def only_window(self, **filters):
        found = self.find_windows(**filters)
        assert len(found) == 1, f"expected one window with {filters}, got {len(found)}:\n{self.summary()}"
        return found[0]

    def only_box(self, **filters):
        return self.only_window(box=True, **filters)

    def shot(self, name):
        """The screenshot the script's `shot NAME` took."""
        return Screenshot(self.shots_dir / f"{name}.ppm")

    def summary(self):
        """A short, readable account of the run for assertion messages."""
        lines = []
        for e in self.events:
            kind = e["event"]
            if kind == "window":
                what = f"box {e['text']!r}" if e["box"] else f"{len(e['controls'])} controls"
                lines.append(f"{e['t']:>6} window {e['hwnd']} {e['class']} {e['caption']!r}: {what}")
            elif kind in ("closed", "exit", "fail", "killed", "start", "shot"):
                rest = {k: v for k, v in e.items() if k not in ("event", "t")}
                lines.append(f"{e['t']:>6} {kind} {rest}")
        if self.robot_code not in (0, 2):
            lines.append(f"robot exit code {self.robot_code}: {self.stderr.strip()}")
        return "\n".join(lines)

    def __repr__(self):
        return f"<RobotRun robot_code={self.robot_code} exit_code={self.exit_code}>\n{self.summary()}"
