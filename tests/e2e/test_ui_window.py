"""The installer window under Wine, checked by the pixels of the screen: gradient, plain fill, bitmap in
each stretch mode and at size 0, title corner and shadow, a blank title and one too wide for the window."""

import pytest

from harness import windows_path
from ui_demo import near, uidemo, write_bmp

WINDOW = 'window class="ZEP Window Class"'


def show_window(wine, win32_build, **options):
    run = wine.robot(uidemo(win32_build, show="window", hold=30000, **options), f'''
        {WINDOW}
        sleep 500
        shot screen
        close
        exit
    ''')
    assert run.ok, run.summary()
    window = run.only_window(cls="ZEP Window Class")
    return window, run.shot("screen")


def test_gradient_runs_from_top_to_bottom_colour(wine, win32_build):
    window, shot = show_window(wine, win32_build, top="0000FF", bottom="FF0000", taskbar="Demo Setup")
    assert window.caption == "Demo Setup"
    assert window.rect == (0, 0, shot.width, shot.height)
    assert near(shot.pixel(500, 0), (255, 0, 0))
    assert near(shot.pixel(500, shot.height - 1), (0, 0, 255))
    middle = shot.pixel(500, shot.height // 2)
    assert near(middle, (128, 0, 128), tolerance=12)


def test_mono_colour_fills_the_whole_window(wine, win32_build):
    _, shot = show_window(wine, win32_build, mono=1, top="00FF00", bottom="0000FF")
    for x, y in [(0, 0), (511, 383), (shot.width - 1, shot.height - 1), (10, shot.height - 1)]:
        assert shot.pixel(x, y) == (0, 255, 0), (x, y)


def test_equal_top_and_bottom_colours_fill_one_colour(wine, win32_build):
    # The gradient's bands, all of the same colour: no band differs by a rounding step.
    _, shot = show_window(wine, win32_build, top="336699", bottom="336699")
    colours = {shot.pixel(x, y) for x in (0, 500, shot.width - 1) for y in range(0, shot.height, 7)}
    assert colours == {(0x99, 0x66, 0x33)}


def test_whole_multiple_bitmap_is_centred_seven_times_enlarged(wine, win32_build, tmp_path):
    bitmap = write_bmp(tmp_path / "white.bmp", 100, 100, lambda x, y: (255, 255, 255))
    _, shot = show_window(wine, win32_build, mono=1, top="000000", bitmap=windows_path(bitmap), size=100, mode=2)
    assert (shot.width, shot.height) == (1024, 768)
    inside = [(162, 34), (861, 34), (162, 733), (861, 733), (511, 383)]
    outside = [(161, 383), (862, 383), (511, 33), (511, 734)]
    for point in inside:
        assert shot.pixel(*point) == (255, 255, 255), point
    for point in outside:
        assert shot.pixel(*point) == (0, 0, 0), point


def test_tiled_bitmap_repeats_from_the_top_left_corner(wine, win32_build, tmp_path):
    half = lambda x, y: (255, 0, 0) if x < 50 else (255, 255, 255)
    bitmap = write_bmp(tmp_path / "halves.bmp", 100, 100, half)
    _, shot = show_window(wine, win32_build, mono=1, top="000000", bitmap=windows_path(bitmap), size=100, mode=3)
    for column in range(11):
        x = column * 100
        if x + 75 < shot.width:
            assert shot.pixel(x + 25, 750) == (255, 0, 0), column
            assert shot.pixel(x + 75, 750) == (255, 255, 255), column


def test_stretched_bitmap_covers_the_central_half(wine, win32_build, tmp_path):
    bitmap = write_bmp(tmp_path / "white.bmp", 10, 10, lambda x, y: (255, 255, 255))
    _, shot = show_window(wine, win32_build, mono=1, top="000000", bitmap=windows_path(bitmap), size=50, mode=4)
    assert shot.pixel(256, 192) == (255, 255, 255)
    assert shot.pixel(766, 574) == (255, 255, 255)
    assert shot.pixel(254, 383) == (0, 0, 0)
    assert shot.pixel(769, 383) == (0, 0, 0)


def bounding_box(shot, colour):
    xs, ys = [], []
    for y in range(0, shot.height):
        for x in range(0, shot.width, 1):
            if shot.pixel(x, y) == colour:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def test_bitmap_size_0_draws_no_bitmap(wine, win32_build, tmp_path):
    bitmap = write_bmp(tmp_path / "white.bmp", 10, 10, lambda x, y: (255, 255, 255))
    _, shot = show_window(wine, win32_build, mono=1, top="000000", bitmap=windows_path(bitmap), size=0, mode=4)
    assert bounding_box(shot, (255, 255, 255)) is None


@pytest.mark.parametrize("position, corner", [(1, "top left"), (6, "bottom right"), (9, "top left")])
def test_title_is_drawn_in_its_corner_with_its_shadow(wine, win32_build, position, corner):
    _, shot = show_window(wine, win32_build, mono=1, top="808080", title="Demo Product", titlecolor="FFFFFF",
                          shadow=4, position=position, font="Arial")
    white = bounding_box(shot, (255, 255, 255))
    black = bounding_box(shot, (0, 0, 0))
    assert white and black
    if corner == "top left":
        assert white[0] <= 10 and white[1] <= 20
    else:
        assert white[2] >= shot.width - 20 and white[3] >= shot.height - 20
    assert (black[0] - white[0], black[1] - white[1]) == (4, 4)


def test_no_title_and_no_shadow(wine, win32_build):
    _, shot = show_window(wine, win32_build, mono=1, top="808080", title="Demo", titlecolor="FFFFFF",
                          shadow=0, position=1)
    assert bounding_box(shot, (0, 0, 0)) is None
    assert bounding_box(shot, (255, 255, 255)) is not None
    _, shot = show_window(wine, win32_build, mono=1, top="808080", title="Demo", titlecolor="FFFFFF", position=0)
    assert bounding_box(shot, (255, 255, 255)) is None


def test_blank_title_draws_nothing(wine, win32_build):
    _, shot = show_window(wine, win32_build, mono=1, top="808080", title="\\n \\n", titlecolor="FFFFFF",
                          shadow=3, position=1)
    assert bounding_box(shot, (255, 255, 255)) is None
    assert bounding_box(shot, (0, 0, 0)) is None


def test_title_too_wide_even_at_7_points_is_drawn_at_6_and_runs_off_the_window(wine, win32_build):
    _, shot = show_window(wine, win32_build, mono=1, top="808080", title="W" * 400, titlecolor="FFFFFF",
                          shadow=0, position=1, font="Arial")
    # The small type is smoothed: anything lighter than the background is the title.
    lit = lambda x, y: shot.pixel(x, y)[0] > 0x80
    rows = [y for y in range(0, 60) if any(lit(x, y) for x in range(shot.width))]
    columns = [x for x in range(shot.width) if any(lit(x, y) for y in rows)]
    assert rows and columns
    assert columns[-1] >= shot.width - 2             # to the right edge and beyond
    assert rows[-1] - rows[0] + 1 <= 6, rows           # the capital W of an 8-pixel cell
    # The letters repeat every 7 pixels: Arial's W in an 8-pixel cell (6 points at 96 dpi); at 7 points
    # (a 9-pixel cell) they would step by 8.
    profile = [sum(shot.pixel(x, y)[0] for y in rows) for x in range(0, 120)]
    pitch = next(p for p in range(4, 16) if all(profile[x] == profile[x + p] for x in range(10, 100)))
    assert pitch == 7, profile
