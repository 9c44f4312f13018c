"""The runtime's dialogs and boxes under Wine, shown by uidemo.exe and driven by the robot: texts from the
message table, the password button, the language list (also for a French user), Esc in every dialog, the
folder browser, the progress dialog, its place and its Cancel question."""

import pytest

from ui_demo import uidemo

LONG_PASSWORD = "P" * 63 + "Z"


def outcome(tmp_path):
    text = (tmp_path / "uidemo.out").read_text(encoding="latin-1")
    return dict(line.split("=", 1) for line in text.splitlines() if "=" in line)


def snapshots(run):
    """The window records written by each `snapshot` step, in order."""
    records, last = [], None
    for event in run.events:
        if event["event"] == "window":
            last = event
        elif event["event"] == "step" and event["step"] == "snapshot":
            records.append(last)
    return records


def drive(wine, win32_build, tmp_path, script, **options):
    run = wine.robot(uidemo(win32_build, **options), script, cwd=tmp_path)
    assert run.ok, run.summary()
    return run


def test_password_ok_is_enabled_only_on_an_exact_match(wine, win32_build, tmp_path):
    run = drive(wine, win32_build, tmp_path, f'''
        window caption="Password"
        snapshot
        type 1019 "secret"
        snapshot
        type 1019 "Secret"
        snapshot
        type 1019 "Secrets"
        snapshot
        type 1019 "Secret"
        click 1001
        exit
    ''', show="password", password="Secret")
    assert run.exit_code == 1
    dialog = run.find_windows(caption="Password")[0]
    assert dialog.control(1009).text == "Please enter the installation password:"
    assert [dialog.control(i).text for i in (1001, 1003)] == ["OK", "Cancel"]
    states = [record["controls"] for record in snapshots(run)]
    enabled = [next(c["enabled"] for c in controls if c["id"] == 1001) for controls in states]
    assert enabled == [False, False, True, False]


def test_password_takes_64_characters_at_most(wine, win32_build, tmp_path):
    run = drive(wine, win32_build, tmp_path, f'''
        window caption="Password"
        type 1019 "{LONG_PASSWORD}extra"
        snapshot
        click 1003
        exit
    ''', show="password", password=LONG_PASSWORD)
    assert run.exit_code == 0
    controls = snapshots(run)[0]["controls"]
    assert next(c["enabled"] for c in controls if c["id"] == 1001)


def test_password_dialog_is_shown_in_automatic_mode_and_cancel_fails(wine, win32_build, tmp_path):
    run = drive(wine, win32_build, tmp_path, '''
        window caption="Password"
        click 1003
        exit
    ''', show="password", password="x", auto=1)
    assert run.exit_code == 0


@pytest.mark.parametrize("languages, preselected", [
    ("Deutsch,English", 1), ("Deutsch,Francais,English", 2), ("Deutsch,Espanol", 0)])
def test_language_list_preselects_the_users_language(wine, win32_build, tmp_path, languages, preselected):
    run = drive(wine, win32_build, tmp_path, '''
        window caption="Choose Your Language"
        click 1001
        exit
    ''', show="language", languages=languages)
    assert run.exit_code == 1001
    dialog = run.only_window(caption="Choose Your Language")
    listbox = dialog.control(1017)
    assert listbox.items == languages.split(",")
    assert listbox.selected == preselected
    assert int(outcome(tmp_path)["language"]) == preselected


# Wine names the French locale "French (France)" where Windows says "Fran\xe7ais (France)". Wine takes the
# user's locale from LANG and LC_ALL, whether or not the machine has that locale generated.
@pytest.mark.parametrize("languages, preselected", [
    ("Deutsch,French,English", 1),  # the user's own language
    ("Deutsch,English", 1),         # not in the list: English before the first entry
])
def test_language_list_under_a_french_user(wine, win32_build, tmp_path, languages, preselected):
    wine.env.update({"LANG": "fr_FR.UTF-8", "LC_ALL": "fr_FR.UTF-8"})
    run = drive(wine, win32_build, tmp_path, '''
        window caption="Choose Your Language"
        click 1001
        exit
    ''', show="language", languages=languages)
    listbox = run.only_window(caption="Choose Your Language").control(1017)
    assert listbox.items == languages.split(",")
    assert listbox.selected == preselected
    assert int(outcome(tmp_path)["language"]) == preselected


def test_language_selection_changes_texts_and_title(wine, win32_build, tmp_path):
    run = drive(wine, win32_build, tmp_path, '''
        window caption="Choose Your Language"
        select 1017 "Deutsch"
        snapshot
        click 1001
        exit
    ''', show="language", languages="Deutsch,English")
    assert run.exit_code == 1001
    controls = {c["id"]: c["text"] for c in snapshots(run)[0]["controls"]}
    assert controls[1001] == "[Deutsch] OK" and controls[1003] == "[Deutsch] Cancel"
    assert outcome(tmp_path) == {"result": "1001", "language": "0", "title": "[Deutsch] Demo Product 1.0",
                                 "dir": "C:\\Program Files\\Demo"}


def test_language_title_stays_with_bit_42_and_double_click_accepts(wine, win32_build, tmp_path):
    run = drive(wine, win32_build, tmp_path, '''
        window caption="Choose Your Language"
        dblclick 1017 0
        exit
    ''', show="language", languages="Deutsch,English", flags=42, title="Kept")
    assert run.exit_code == 1001
    result = outcome(tmp_path)
    assert result["language"] == "0" and result["title"] == "Kept"


def test_close_box_does_nothing_and_cancel_ends(wine, win32_build, tmp_path):
    run = drive(wine, win32_build, tmp_path, '''
        window caption="Choose Your Language"
        close
        sleep 500
        snapshot
        click 1003
        exit
    ''', show="language", languages="Deutsch,English")
    assert run.exit_code == 1003


# Each modal dialog with its caption and what its Cancel button returns. Esc leaves the dialog open: only
# the click on Cancel that follows ends it.
MODAL = [
    ("language", "Choose Your Language", 1003, {"languages": "Deutsch,English"}),
    ("password", "Password", 0, {"password": "x"}),
    ("license", "License Agreement", 1003, {}),
    ("readme", "Read Me", 1003, {}),
    ("directory", "Installation Folder", 0, {}),
]


@pytest.mark.parametrize("show, caption, cancelled, options", MODAL, ids=[m[0] for m in MODAL])
def test_escape_does_nothing_in_a_modal_dialog(wine, win32_build, tmp_path, show, caption, cancelled, options):
    run = drive(wine, win32_build, tmp_path, f'''
        window caption="{caption}"
        key escape
        sleep 500
        snapshot
        click 1003
        exit
    ''', show=show, **options)
    assert run.exit_code == cancelled
    assert outcome(tmp_path)["result"] == str(cancelled)


def test_escape_does_not_ask_to_cancel_the_progress(wine, win32_build, tmp_path):
    run = drive(wine, win32_build, tmp_path, '''
        window caption="Installing" ctl1011="Copying files..."
        key escape
        sleep 800
        snapshot
        close
        exit
    ''', show="progress", pos=0, hold=3000)
    assert run.boxes == []


@pytest.mark.parametrize("show, caption, texts, button", [
    ("license", "License Agreement", {1001: "I accept the terms of the agreement", 1003: "I do not accept",
                                      1009: "Please read the following license agreement:"}, 1003),
    ("readme", "Read Me", {1001: "OK", 1003: "Cancel", 1009: "Please read the following information:"}, 1001),
])
def test_text_pages(wine, win32_build, tmp_path, show, caption, texts, button):
    run = drive(wine, win32_build, tmp_path, f'''
        window caption="{caption}"
        click {button}
        exit
    ''', show=show, text="First line\\nSecond line")
    assert run.exit_code == button
    dialog = run.only_window(caption=caption)
    for id, text in texts.items():
        assert dialog.control(id).text == text, id
    assert dialog.control(1005).text == "First line\r\nSecond line"


@pytest.mark.parametrize("button, result, folder", [(1001, 1, "D:\\Other Place"), (1003, 0, "C:\\Demo")])
def test_directory_dialog_edits_the_folder(wine, win32_build, tmp_path, button, result, folder):
    run = drive(wine, win32_build, tmp_path, f'''
        window caption="Installation Folder"
        type 1015 "D:\\\\Other Place"
        click {button}
        exit
    ''', show="directory", dir="C:\\Demo")
    assert run.exit_code == result
    dialog = run.only_window(caption="Installation Folder")
    assert dialog.control(1009).text == "Please choose the folder to install Demo Product into:"
    assert [dialog.control(i).text for i in (1013, 1001, 1003)] == ["Browse...", "OK", "Cancel"]
    assert outcome(tmp_path)["dir"] == folder


# The browser starts at the folder typed in the field: OK without moving gives that folder back, and
# Cancel leaves the field as typed.
@pytest.mark.parametrize("button", [1, 2], ids=["OK", "Cancel"])
def test_browse_starts_at_the_typed_folder(wine, win32_build, tmp_path, button):
    run = drive(wine, win32_build, tmp_path, f'''
        window caption="Installation Folder"
        type 1015 "C:\\\\windows\\\\system32"
        click 1013
        window caption*="Browse"
        sleep 500
        click {button}
        sleep 500
        window caption="Installation Folder"
        snapshot
        click 1003
        exit
    ''', show="directory", dir="C:\\Program Files\\Demo")
    field = next(c["text"] for c in snapshots(run)[-1]["controls"] if c["id"] == 1015)
    assert field.lower() == "c:\\windows\\system32", run.summary()


def test_progress_dialog_sits_in_the_bottom_right_corner_and_cancel_asks(wine, win32_build, tmp_path):
    run = drive(wine, win32_build, tmp_path, '''
        window caption="Installing" ctl1011="Copying files..."
        snapshot
        click 1003
        box caption="Demo Product Setup"
        answer no
        window caption="Installing"
        click 1003
        box caption="Demo Product Setup"
        answer yes
        exit
    ''', show="progress", pos=6, top="800000", bottom="000000")
    assert run.exit_code == 1
    dialog = next(w for w in run.windows if w.caption == "Installing")
    screen = run.only_window(cls="ZEP Window Class").rect
    assert dialog.rect[2:] == screen[2:]
    controls = {c["id"]: c for c in snapshots(run)[0]["controls"]}
    assert controls[1009]["text"] == "Installing Demo Product:"
    assert controls[1011]["text"] == "Copying files..."
    assert controls[1003]["text"] == "Cancel" and controls[1003]["enabled"]
    bar = next(c for c in controls.values() if c["class"].lower() == "msctls_progress32")
    assert bar["pos"] == 60
    assert all(box.text == "Do you really want to cancel the installation?" for box in run.boxes)


def test_progress_cancel_is_disabled_by_bit_21(wine, win32_build, tmp_path):
    run = drive(wine, win32_build, tmp_path, '''
        window caption="Installing" ctl1011="Copying files..."
        snapshot
        close
        exit
    ''', show="progress", pos=9, flags=21, hold=2000)
    controls = {c["id"]: c for c in snapshots(run)[0]["controls"]}
    assert not controls[1003]["enabled"]


def test_progress_position_9_keeps_the_template_position(wine, win32_build, tmp_path):
    corners = {}
    for pos in (1, 9):
        run = drive(wine, win32_build, tmp_path, '''
            window caption="Installing" ctl1011="Copying files..."
            snapshot
            close
            exit
        ''', show="progress", pos=pos, hold=2000)
        corners[pos] = next(w for w in run.windows if w.caption == "Installing").rect[:2]
    assert corners[1] == (0, 0)
    # The template's (6, 15) dialog units: a few pixels from the owner's top left corner.
    left, top = corners[9]
    assert 0 < left < 40 and 0 < top < 80, corners


@pytest.mark.parametrize("options, shown", [
    ({}, True), ({"auto": 1}, False), ({"auto": 1, "flags": 35}, True), ({"error": " \\n "}, False)])
def test_error_box(wine, win32_build, tmp_path, options, shown):
    script = 'box caption="Setup Error"\nanswer ok\nexit' if shown else "exit"
    run = drive(wine, win32_build, tmp_path, script, show="error", nowindow=1, **options)
    assert run.exit_code == 0
    if shown:
        assert run.only_box().text == "Something went wrong: the details"
    else:
        assert run.boxes == []


@pytest.mark.parametrize("show, answer, code", [
    ("opening", "yes", 1), ("opening", "no", 0), ("cancel", "yes", 1), ("cancel", "no", 0)])
def test_questions(wine, win32_build, tmp_path, show, answer, code):
    run = drive(wine, win32_build, tmp_path, f'''
        box caption="Demo Product Setup"
        answer {answer}
        exit
    ''', show=show)
    assert run.exit_code == code
    expected = {"opening": "This will install Demo Product 1.0. Do you wish to continue?",
                "cancel": "Do you really want to cancel the installation?"}[show]
    assert run.only_box().text == expected
