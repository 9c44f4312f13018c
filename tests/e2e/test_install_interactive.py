"""An interactive installation under Wine, answered by the robot: the opening prompt, the password, the
licence and readme pages, the directory dialog's tests one after the other, the completion box; and every
refusal, which ends the run with nothing written."""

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
