"""The registry reader on a .reg fixture in Wine's own format (no Wine needed)."""

import pytest

from harness import REG_BINARY, REG_DWORD, REG_EXPAND_SZ, REG_MULTI_SZ, REG_SZ, Registry

USER_REG = r'''WINE REGISTRY Version 2
;; All keys relative to \\User\\S-1-5-21-0-0-0-1000

#arch=win32

[Software\\Fixture] 1797594802
#time=1dd8ee661e9c400

[Software\\Fixture\\Sub Key] 1797594802
#time=1dd8ee661e9c400
@="default text"
"Accent"="\x00dcber"
"Binary"=hex:01,02,ff
"Expand"=str(2):"%PATH%;C:\\bin"
"Long"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\
  16,17,18,19
"Multi"=str(7):"one\0two\0"
"Number"=dword:0000002a
"Plain"="a \"quoted\" \\ back\tand tab"
"Wide"=hex(1):41,00,42,00,00,00
"With \"Quote\""="q"

[Software\\Fixture\\Sub Key\\Deeper] 1797594802
"X"=dword:ffffffff
'''

SYSTEM_REG = r'''WINE REGISTRY Version 2
;; All keys relative to \\Machine

[Software\\Classes\\.fix] 1797594802
@="FixFile"
'''


@pytest.fixture
def registry(tmp_path):
    (tmp_path / "user.reg").write_text(USER_REG)
    (tmp_path / "system.reg").write_text(SYSTEM_REG)
    return Registry(tmp_path)


KEY = r"HKCU\Software\Fixture\Sub Key"


@pytest.mark.parametrize("name, kind, value", [
    ("", REG_SZ, "default text"),
    ("Accent", REG_SZ, "\u00dcber"),
    ("Binary", REG_BINARY, b"\x01\x02\xff"),
    ("Expand", REG_EXPAND_SZ, "%PATH%;C:\\bin"),
    ("Long", REG_BINARY, bytes(range(26))),
    ("Multi", REG_MULTI_SZ, ["one", "two"]),
    ("Number", REG_DWORD, 42),
    ("plain", REG_SZ, 'a "quoted" \\ back\tand tab'),
    ("Wide", REG_SZ, "AB"),
    ('With "Quote"', REG_SZ, "q"),
])
def test_values_of_every_kind(registry, name, kind, value):
    assert registry.value(KEY, name) == value
    assert registry.value_type(KEY, name) == kind


def test_keys_roots_and_missing_things(registry):
    assert registry.value(r"HKEY_CURRENT_USER\software\fixture\sub key\DEEPER", "x") == 0xFFFFFFFF
    assert registry.value(r"HKCR\.fix") == "FixFile"
    assert registry.value(r"HKLM\Software\Classes\.fix") == "FixFile"
    assert registry.has_key(r"HKCU\Software\Fixture") and registry.values(r"HKCU\Software\Fixture") == {}
    assert registry.value(KEY, "Absent") is None
    assert registry.value(r"HKCU\Software\Absent", "X") is None and registry.values(r"HKCU\Software\Absent") is None
    assert registry.subkeys(r"HKCU\Software\Fixture") == ["Sub Key"]
    with pytest.raises(ValueError):
        registry.value(r"HKXX\Software", "X")
