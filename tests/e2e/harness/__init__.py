"""The end-to-end harness: Wine prefixes, the robot's log, the registry and screenshots."""

from .display import Xvfb
from .registry import Registry, REG_BINARY, REG_DWORD, REG_EXPAND_SZ, REG_MULTI_SZ, REG_SZ
from .robot_log import Control, RobotRun, Window
from .screenshot import Screenshot, take_screenshot
from .wine import Run, WinePrefix, build_root, command_line, quote_argument, windows_path
