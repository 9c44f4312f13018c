"""Installing over an earlier installation of the same product, and the checks before any question: the
excluded system and the required master product."""

import pytest

from harness import command_line
from products import build_product, register_product

PRODUCT = r'''
[product]
name = "Again Product"
version = "2.0"
install_dir = "C:\\Fresh Folder"
uninstall_key = "Again Key"
uninstaller_name = "Uninstall.exe"
minimum_previous_version = "1.5"

[flags]
register_uninstall = true
directory_dialog = true
compare_versions_on_reinstall = true
warn_old_previous_version = true
no_installer_window = true
{extra}

[[file]]
source = "a.txt"
'''


def earlier_install(wine, version="1.0"):
    wine.unix_path(r"C:\Earlier").mkdir()
    register_product(wine, "Again Key", {"UninstallString": r"C:\Earlier\u.exe /u:x",
                                         "InstallLocation": r"C:\Earlier", "DisplayVersion": version})


def installer(tmp_path, extra=""):
    return build_product(tmp_path / "product", PRODUCT.format(extra=extra), {"a.txt": b"again"})


def test_reinstall_keeps_the_earlier_folder_and_asks_about_the_older_version(wine, tmp_path):
    earlier_install(wine)
    run = wine.robot(command_line(installer(tmp_path), r"/d:C:\Elsewhere"), r'''
        box text*="This will install"
        answer yes
        box caption="Again Product Setup" text="An older version of Again Product is installed.\r\nC:\\Earlier\r\n\r\nDo you want to install Again Product into this folder again?"
        answer yes
        box text*="too old for this update"
        answer ok
        box caption="Installation Complete"
        answer ok
        exit 1
    ''')
    assert run.ok, run.summary()
    assert not run.find_windows(caption="Installation Folder")
    assert wine.read_file(r"C:\Earlier\a.txt") == "again"
    assert not wine.unix_path(r"C:\Elsewhere").exists()


# The versions compare part by part as numbers: 10.0 is newer than this 2.0, though "10" sorts before "2".
@pytest.mark.parametrize("earlier, question", [
    ("2.0", "The same version of Again Product is already installed."),
    ("10.0", "A newer version of Again Product is already installed."),
])
def test_no_to_the_reinstall_question_ends_the_run(wine, tmp_path, earlier, question):
    earlier_install(wine, earlier)
    run = wine.robot(command_line(installer(tmp_path)), f'''
        box text*="This will install"
        answer yes
        box text*="{question}"
        answer no
        exit 1
    ''')
    assert run.ok, run.summary()
    assert not wine.unix_path(r"C:\Earlier\a.txt").exists()


def test_refused_reinstall_shows_its_box_even_in_automatic_mode(wine, tmp_path):
    earlier_install(wine)
    run = wine.robot(command_line(installer(tmp_path, "refuse_reinstall = true"), "/a"), '''
        box text*="is already installed on this computer"
        answer ok
        exit 1
    ''')
    assert run.ok, run.summary()
    assert not wine.unix_path(r"C:\Earlier\a.txt").exists()


def test_a_record_whose_folder_is_gone_is_no_previous_installation(wine, tmp_path):
    register_product(wine, "Again Key", {"UninstallString": "u", "InstallLocation": r"C:\Gone"})
    run = wine.robot(command_line(installer(tmp_path), "/a", r"/d:C:\Fresh"), "exit 1")
    assert run.ok, run.summary()
    assert wine.read_file(r"C:\Fresh\a.txt") == "again"
    assert not wine.unix_path(r"C:\Gone").exists()


CHECKS = {
    "excluded system": ('excluded_systems = ["winxp"]', "", "cannot be installed on Windows XP"),
    "master product missing": ('master_product = "Base Product"', "update = true",
                               "Base Product must be installed before"),
}


@pytest.mark.parametrize("check", CHECKS)
def test_checks_before_the_questions_refuse_the_run(wine, tmp_path, check):
    product_line, flag_line, text = CHECKS[check]
    manifest = PRODUCT.format(extra=flag_line).replace("[flags]", f"{product_line}\n\n[flags]", 1)
    run = wine.robot(command_line(build_product(tmp_path / "product", manifest, {"a.txt": b"x"})), f'''
        box caption="Error" text*="{text}"
        answer ok
        exit 1
    ''')
    assert run.ok, run.summary()
    assert not wine.unix_path(r"C:\Fresh Folder").exists()


def test_an_installed_master_product_gives_its_folder(wine, tmp_path):
    wine.unix_path(r"C:\Base").mkdir()
    register_product(wine, "Base Product", {"QuietUninstallString": "u", "InstallLocation": r"C:\Base"})
    manifest = PRODUCT.format(extra="update = true").replace(
        'install_dir = "C:\\\\Fresh Folder"', 'install_dir = "<master>"\nmaster_product = "Base Product"')
    run = wine.robot(command_line(build_product(tmp_path / "product", manifest, {"a.txt": b"add-on"}), "/a"),
                     "exit 1")
    assert run.ok, run.summary()
    assert wine.read_file(r"C:\Base\a.txt") == "add-on"
