"""An interactive installation under Wine, answered by the robot: the opening prompt, the password, the
licence and readme pages (and the first ones messages 63 and 64 add), the directory dialog's tests one after
the other, the disk-space question, the completion box; every refusal, which ends the run with nothing
written; and the chosen language, its questions and its window title."""

import os

import pytest

from harness import command_line
from products import build_product

MANIFEST = r'''
[product]
name = "Dialog Product"
version = "2.0"
install_dir = "C:\\Default Folder"
password = "Secret"

[flags]
directory_dialog = true
confirm_install_dir = true
refuse_network_folder = true
no_installer_window = true

[pages]
license_texts = ["The licence of <product>."]
readme_texts = ["Read this first."]

[[file]]
source = "a.txt"
'''

TO_FOLDER_DIALOG = '''
    box caption="Dialog Product Setup" text*="This will install Dialog Product"
    answer yes
    window caption="Password"
    type 1019 "Secret"
    click 1001
    window caption="Licence Agreement"
    click 1001
    window caption="Read Me"
    click 1001
    window caption="Installation Folder"
'''


def folder_test(typed, box_text):
    """Types a folder into the directory dialog, accepts it and answers the message box it gives."""
    return f'''
        window caption="Installation Folder"
        type 1015 "{typed}"
        click 1001
        box text*="{box_text}"
        answer ok
    '''


@pytest.fixture
def installer(tmp_path):
    return build_product(tmp_path / "product", MANIFEST, {"a.txt": b"alpha"})


def test_every_dialog_and_folder_test_in_order(wine, installer):
    script = TO_FOLDER_DIALOG
    script += folder_test(r"C:\\bad?name", "not a valid full path")
    script += folder_test(r"\\\\server\\share\\App", "cannot be installed into a network folder")
    script += folder_test(r"C:\\", "root folder of a drive")
    script += folder_test(r"C:\\Program Files\\", "cannot be installed into C:\\\\Program Files itself")
    script += folder_test(r"Q:\\Product", "Drive Q: does not exist")
    script += r'''
        window caption="Installation Folder"
        type 1015 "   C:\\Chosen Folder   "
        click 1001
        box caption="Installation Folder" text*="does not exist and will be created"
        answer no
        window caption="Installation Folder"
        click 1001
        box caption="Installation Folder" text*="C:\\Chosen Folder\r\ndoes not exist"
        answer yes
        box caption="Installation Complete" text="Dialog Product was installed successfully."
        answer ok
        exit 1
    '''
    run = wine.robot(command_line(installer), script)
    assert run.ok, run.summary()
    dialog = run.find_windows(caption="Installation Folder")[0]
    assert dialog.control(1015).text == r"C:\Default Folder"
    licence = run.only_window(caption="Licence Agreement")
    assert licence.control(1005).text == "The licence of Dialog Product."
    assert wine.read_file(r"C:\Chosen Folder\a.txt") == "alpha"
    assert not wine.unix_path(r"C:\Default Folder").exists()


FIRST_PAGES = r'''
[product]
name = "Page Product"
install_dir = "C:\\Page Product"

[flags]
no_installer_window = true
no_opening_prompt = true
no_completion_message = true
save_readme_files = true

[pages]
readme_texts = ["Script readme of <product>."]

[messages.English]
63 = "Licence of <product>."
64 = "About <product>."

[[file]]
source = "a.txt"
'''


def test_messages_63_and_64_come_first_as_a_licence_and_a_readme_page(wine, tmp_path):
    installer = build_product(tmp_path / "product", FIRST_PAGES, {"a.txt": b"a"})
    run = wine.robot(command_line(installer), '''
        window caption="Licence Agreement" ctl1005="Licence of Page Product."
        click 1001
        window caption="Read Me" ctl1005="About Page Product."
        click 1001
        window caption="Read Me" ctl1005="Script readme of Page Product."
        click 1001
        exit 1
    ''')
    assert run.ok, run.summary()
    assert len(run.find_windows(caption="Licence Agreement")) == 1, run.summary()
    saved = {p.name: p.read_bytes() for p in wine.unix_path(r"C:\Page Product").glob("readme*.txt")}
    # Two readme pages are numbered in their order. Message 64 is saved as it was shown, its placeholder
    # replaced; the script's text as the author wrote it.
    assert saved == {"readme1.txt": b"About Page Product.", "readme2.txt": b"Script readme of <product>."}


NO_ROOM = r'''
[product]
name = "Room Product"
install_dir = "C:\\Room Product"

[flags]
no_installer_window = true
no_opening_prompt = true
directory_dialog = true

[[file]]
source = "a.txt"
'''


def test_too_little_free_space_asks_and_yes_goes_on_with_the_folder(wine, tmp_path):
    # Drive M: of this prefix is /proc: no free space at all, and no folder can be made there, so the check
    # after the question refuses the folder and shows that Yes went on.
    (wine.path / "dosdevices" / "m:").symlink_to("/proc")
    installer = build_product(tmp_path / "product", NO_ROOM, {"a.txt": b"a"})
    run = wine.robot(command_line(installer), r'''
        window caption="Installation Folder"
        type 1015 "M:\\Room"
        click 1001
        box caption="Room Product Setup" text*="There is not enough free disk space"
        answer no
        window caption="Installation Folder"
        click 1001
        box caption="Room Product Setup" text*="There is not enough free disk space"
        answer yes
        box caption="Error" text*="M:\\Room"
        answer ok
        window caption="Installation Folder"
        type 1015 "C:\\Room Product"
        click 1001
        box caption="Installation Complete"
        answer ok
        exit 1
    ''')
    assert run.ok, run.summary()
    # The one-byte file needs a whole cluster of the drive.
    cluster = os.statvfs("/proc").f_frsize
    questions = [box.text for box in run.boxes if "disk space" in box.text]
    assert questions == [("There is not enough free disk space for Room Product.\r\n\r\n"
                          f"Space needed: {cluster / 1024:.2f} KB\r\nSpace free on drive M: 0 bytes\r\n\r\n"
                          "Do you want to continue anyway?")] * 2, questions
    assert wine.read_file(r"C:\Room Product\a.txt") == "a"


REFUSALS = {
    "opening prompt": '''
        box text*="This will install"
        answer no
    ''',
    "password": '''
        box text*="This will install"
        answer yes
        window caption="Password"
        click 1003
    ''',
    "licence": '''
        box text*="This will install"
        answer yes
        window caption="Password"
        type 1019 "Secret"
        click 1001
        window caption="Licence Agreement"
        click 1003
    ''',
    "readme": '''
        box text*="This will install"
        answer yes
        window caption="Password"
        type 1019 "Secret"
        click 1001
        window caption="Licence Agreement"
        click 1001
        window caption="Read Me"
        click 1003
    ''',
    "directory dialog": TO_FOLDER_DIALOG + '''
        click 1003
    ''',
}


@pytest.mark.parametrize("point", REFUSALS)
def test_a_refusal_ends_the_run_with_nothing_written(wine, installer, point):
    run = wine.robot(command_line(installer, r"/d:C:\Refused"), REFUSALS[point] + "exit 1")
    assert run.ok, run.summary()
    assert not wine.unix_path(r"C:\Refused").exists()
    assert not wine.unix_path(r"C:\Default Folder").exists()


LANGUAGES = r'''
[product]
name = "Language Product"
install_dir = "C:\\Language Product"
password = "Secret"

[flags]
no_installer_window = true

[languages]
names = ["English", "Deutsch"]

[messages.Deutsch]
1 = "Dieses Programm installiert <product>."

[[file]]
source = "a.txt"
'''


def test_the_chosen_language_asks_the_questions(wine, tmp_path):
    installer = build_product(tmp_path / "product", LANGUAGES, {"a.txt": b"a"})
    run = wine.robot(command_line(installer), '''
        window caption="Choose Your Language"
        select 1017 "Deutsch"
        click 1001
        box text="Dieses Programm installiert Language Product."
        answer no
        exit 1
    ''')
    assert run.ok, run.summary()


# Message 0, the window title, is two narrow letters in English and twenty wide ones in German, so that
# the title's width on the screen tells the two apart.
TITLE_PRODUCT = r'''
[product]
name = "Title Product"
version = "1.0"
install_dir = "C:\\Title Product"

[flags]
fixed_window_title = {fixed}

[window]
title_color = "#FFFFFF"
title_shadow = 0
title_font = "Arial"
top_color = "#808080"
bottom_color = "#808080"

[languages]
names = ["English", "Deutsch"]

[messages.English]
0 = "II"

[messages.Deutsch]
0 = "WWWWWWWWWWWWWWWWWWWW"

[[file]]
source = "a.txt"
'''


def title_width(shot):
    """The width of the lit title pixels in the window's top 60 rows, 0 when none is drawn."""
    columns = [x for x in range(shot.width) if any(shot.pixel(x, y)[0] > 0x80 for y in range(0, 60))]
    return columns[-1] - columns[0] + 1 if columns else 0


@pytest.mark.parametrize("fixed", [True, False], ids=["fixed title", "title follows the list"])
def test_the_window_title_and_the_language_list(wine, tmp_path, fixed):
    installer = build_product(tmp_path / "product", TITLE_PRODUCT.format(fixed=str(fixed).lower()), {"a.txt": b"a"})
    widths = {}
    for language in ("English", "Deutsch"):
        run = wine.robot(command_line(installer), f'''
            window caption="Choose Your Language"
            select 1017 "{language}"
            sleep 500
            shot during
            click 1001
            box caption*="Title Product"
            sleep 500
            shot after
            answer no
            exit 1
        ''')
        assert run.ok, run.summary()
        widths[language] = (title_width(run.shot("during")), title_width(run.shot("after")))
    english, deutsch = widths["English"], widths["Deutsch"]
    # Once the language is chosen the title is its message 0, either way.
    assert 0 < english[1] < deutsch[1], widths
    if fixed:
        # No title is drawn while the list is open, whichever entry is selected.
        assert english[0] == deutsch[0] == 0, widths
    else:
        assert english[0] == english[1] and deutsch[0] == deutsch[1], widths


def test_automatic_mode_asks_only_for_the_password(wine, tmp_path):
    installer = build_product(tmp_path / "product", LANGUAGES, {"a.txt": b"a"})
    run = wine.robot(command_line(installer, "/a"), '''
        window caption="Password"
        type 1019 "Secret"
        click 1001
        exit 1
    ''')
    assert run.ok, run.summary()
    assert run.boxes == [] and not run.find_windows(caption="Choose Your Language")
    assert wine.read_file(r"C:\Language Product\a.txt") == "a"


PROTECTED = r'''
[product]
name = "Whole Folder Product"

[flags]
uninstall_removes_folder = true
no_installer_window = true

[[file]]
source = "planted.txt"
'''


@pytest.mark.parametrize("option, folder, written", [
    ("/d:C:\\", "C:\\", False), (r'/d:"C:\Program Files"', r"C:\Program Files", False),
    (r"/d:C:\windows\system32", r"C:\windows\system32", False), (r"/d:C:\OwnFolder", r"C:\OwnFolder", True)])
def test_a_product_removed_whole_never_installs_into_a_system_folder(wine, tmp_path, option, folder, written):
    installer = build_product(tmp_path / "product", PROTECTED, {"planted.txt": b"x"})
    run = wine.robot(command_line(installer, "/a") + " " + option, "exit 1")
    assert run.ok, run.summary()
    assert (wine.unix_path(folder) / "planted.txt").exists() == written
