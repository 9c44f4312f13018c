"""The harness proves itself on testprog_dialogs.exe: the robot reads and answers a dialog and a message
box, the registry shows what the program wrote, unexpected windows fail in time, screenshots have pixels."""

import time

import pytest

from harness import REG_DWORD, command_line, windows_path


def dialogs(win32_build, *args):
    return command_line(win32_build / "testprog_dialogs.exe", *args)


@pytest.mark.parametrize("answer, exit_code, saved", [("yes", 0, True), ("no", 3, False)])
def test_robot_reads_types_and_answers(wine, win32_build, answer, exit_code, saved):
    run = wine.robot(dialogs(win32_build), f'''
        window caption="Varnobe Robot Test" ctl100="Your name:" has=103
        type 101 "Jane Doe"
        select 102 "Beta"
        click 103
        click 1
        box caption="Varnobe Robot Test"
        answer {answer}
        exit
    ''')
    assert run.ok, run.summary()
    assert run.exit_code == exit_code
    dialog = run.windows[0]
    assert dialog.cls == "#32770" and not dialog.is_box
    assert dialog.control(100).text == "Your name:"
    assert dialog.control(102).items == ["Alpha", "Beta", "\u00dcber"]
    assert dialog.control(103).checked == 0
    assert [dialog.control(i).enabled for i in (1, 2)] == [True, True]
    box = run.only_box()
    assert box.text == 'Save "Jane Doe"?'
    assert box.buttons() == ["&Yes", "&No"]
    key = r"HKCU\Software\Varnobe Robot Test"
    if saved:
        assert wine.registry.values(key) == {"Name": "Jane Doe", "Choice": "Beta", "Remember": 1}
        assert wine.registry.value_type(key, "Remember") == REG_DWORD
    else:
        assert not wine.registry.has_key(key)


def test_double_click_chooses_and_wide_texts_survive(wine, win32_build):
    run = wine.robot(dialogs(win32_build), '''
        window caption="Varnobe Robot Test"
        type 101 "Zoë"
        dblclick 102 2
        box text*=Zo
        answer yes
        exit 0
    ''')
    assert run.ok, run.summary()
    assert run.only_box().text == 'Save "Zoë"?'
    assert wine.registry.value(r"HKCU\Software\Varnobe Robot Test", "Choice") == "\u00dcber"
    assert wine.registry.value(r"HKCU\Software\Varnobe Robot Test", "Remember") == 0


@pytest.mark.parametrize("keys, exit_code", [
    ("key escape", 2),                                          # Escape is Cancel
    ("key enter\nbox text*=Jane\nkey enter", 0),               # Enter is OK, then the box's default, Yes
    ("key enter\nbox text*=Jane\nkey tab\nkey space", 3),       # on to No and pressed
])
def test_keys_reach_the_focused_control(wine, win32_build, keys, exit_code):
    run = wine.robot(dialogs(win32_build), 'window caption="Varnobe Robot Test"\ntype 101 Jane\n' + keys)
    assert run.ok, run.summary()
    assert run.exit_code == exit_code


def test_exact_command_line_reaches_the_program(wine, win32_build):
    raw = command_line(win32_build / "testprog_dialogs.exe") + '  /args   "two  spaces"\t"tab"'
    run = wine.robot(raw, '''
        box caption="Varnobe Robot Test"
        answer ok
        exit 5
    ''')
    assert run.ok, run.summary()
    assert run.only_box().text == raw


def test_unexpected_window_fails_within_its_timeout(wine, win32_build):
    # The box is waited for first only so that a slow start cannot change what the failure record shows.
    started = time.monotonic()
    run = wine.robot(dialogs(win32_build, "/unexpected"), "box caption=Unexpected\ntimeout 3\nexit",
                     step_timeout=30)
    assert time.monotonic() - started < 60
    assert run.robot_code == 2
    assert run.failure["reason"] == "the program did not end within 3 s"
    assert [w["caption"] for w in run.failure["open"]] == ["Unexpected"]
    assert run.killed and run.exit_code is None
    assert run.only_box(caption="Unexpected").text == "Surprise"


def test_crash_ends_the_program_without_a_box(wine, win32_build):
    run = wine.robot(dialogs(win32_build, "/crash"), "exit", step_timeout=20)
    assert run.ok, run.summary()
    assert run.exit_code == 0xC0000005
    assert run.windows == []


@pytest.mark.parametrize("program, still_running, ended", [
    (None, True, ""),
    ("cmd /c exit 3", False, " (the program had ended with exit code 3)"),
])
def test_missing_window_fails_and_ends_the_program(wine, win32_build, program, still_running, ended):
    run = wine.robot(program or dialogs(win32_build), 'window caption="No Such Window"', step_timeout=6)
    assert run.robot_code == 2
    assert run.failure["reason"] == "no window matching 'window caption=\"No Such Window\"' within 6 s" + ended
    assert run.killed == still_running


@pytest.mark.parametrize("script, reason", [
    ("window caption=\"Varnobe Robot Test\"\nclick 999", "no control 999 in the current window"),
    ("window caption=\"Varnobe Robot Test\"\nanswer yes", "no control 6 in the current window"),
    ("window caption=\"Varnobe Robot Test\"\nselect 102 \"Gamma\"", "no entry 'Gamma' in control 102"),
])
def test_steps_that_cannot_be_done_fail(wine, win32_build, script, reason):
    run = wine.robot(dialogs(win32_build), script, step_timeout=30)
    assert run.robot_code == 2
    assert run.failure["reason"] == reason


def test_bad_script_is_refused(wine, win32_build):
    run = wine.robot(dialogs(win32_build), "frobnicate 3")
    assert run.robot_code == 3
    assert "unknown step 'frobnicate'" in run.stderr
    assert run.events == []


def test_screenshot_shows_the_painted_window(wine, win32_build):
    run = wine.robot(dialogs(win32_build, "/paint"), '''
        window caption="Varnobe Robot Test" class=VarnobeRobotPaint
        shot painted
        close
        exit 0
    ''')
    assert run.ok, run.summary()
    window = run.only_window(cls="VarnobeRobotPaint")
    left, top, right, bottom = window.rect
    shot = run.shot("painted")
    assert (shot.width, shot.height) == (1024, 768)
    assert shot.pixel((left + right) // 2, (top + bottom) // 2 + 10) == (32, 128, 192)
    assert shot.pixel(2, 2) != (32, 128, 192)
    after = wine.screenshot("after")  # the shared display once the run has ended: the window is gone
    assert after.pixel((left + right) // 2, (top + bottom) // 2 + 10) != (32, 128, 192)


@pytest.mark.parametrize("wine_version, platform", [("win98", "4.10"), ("win7", "6.1")])
def test_windows_version_is_chosen_per_test(wine, wine_version, platform):
    run = wine.run("cmd", ["/c", "ver"])
    assert run.exit_code == 0
    assert platform in run.stdout


def test_plain_run_gives_exit_code_folder_and_timeout(wine, tmp_path):
    folder = tmp_path / "work dir"
    folder.mkdir()
    run = wine.run("cmd", ["/c", "cd & exit 7"], cwd=folder)
    assert run.exit_code == 7
    assert run.stdout.strip() == windows_path(folder)
    assert wine.run("cmd", ["/c", "ping -n 60 127.0.0.1"], timeout=3).timed_out
