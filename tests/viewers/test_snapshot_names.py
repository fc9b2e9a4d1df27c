"""A snapshot lands under exactly the name chosen, or under none and the viewer says why: both
viewers under a Japanese (code page 932) and a German (1252) system code page.  Wine takes the
code page from the locale (LANG, LC_ALL); tools/bootstrap generates both locales.

One run of a viewer per locale, with a live frame in the store, takes in turn:

  a name in the code page        saved under exactly that name: a JPEG of the frame's size
  a name outside the code page   nothing saved and no file touched (the name Windows' best-fit
                                 mapping makes of it is there beforehand and must stay as it
                                 is); a box naming the characters the code page lacks
  a save the library fails       ZorvSaveSurfaceToJpegFile's second call fails (injected): a
                                 box with the library's description of the status and the name
  Cancel                         nothing saved, no box

The boxes have the caption "Error : Could not save snapshot", OK only and no icon, and are
owned as each viewer's other error boxes are: by the main dialog, by none in zorvDocumentView.
"""

import hashlib
import os
import subprocess
from collections import namedtuple

import pytest
from PIL import Image

import runs
import viewers
from viewers import IDCANCEL, IDOK, wait_until

CAPTION = "Error : Could not save snapshot"
FAILED_STATUS = 12
SS_ICON, SS_TYPEMASK = 3, 0x1F
W, H = 640, 480
SETTINGS = {"VIDEO": "0:%dx%d@25/yuyv" % (W, H), "FAIL": "ZorvSaveSurfaceToJpegFile#2=%d" % FAILED_STATUS}

# lang: the locale; saved: a name in its code page; outside: one that is not, with `missing`
# the characters its box names, and best_fit the name Windows' own conversion makes of it;
# failing: a name in the code page whose save the library fails.  Paths are relative to the
# test's folder, "/" for the folder separator.
Locale = namedtuple("Locale", "lang code_page saved outside missing best_fit failing")
LOCALES = [
    # ソ and 表 end in the byte of "\" in code page 932; ｶﾅ are its one-byte kana.
    pytest.param(Locale("ja_JP.UTF-8", 932, "写真集/ソ表-ｶﾅ.jpg", "Jörg/Bild-äöü.jpg", "ö ä ü",
                        "Jorg/Bild-aou.jpg", "写真集/失敗.jpg"), id="ja"),
    pytest.param(Locale("de_DE.UTF-8", 1252, "Jörg/Bild-äöüß€.jpg", "Jörg/Łódź.jpg", "Ł ź",
                        "Jörg/Lódz.jpg", "Jörg/Fehler.jpg"), id="de"),
]
FOLDERS = ("写真集", "Jörg", "Jorg")


class DialogRun:
    """zorvDialogBased: Snapshot is a button; its boxes are owned by the main dialog."""

    def __init__(self, viewer):
        self.viewer = viewer
        self.main = viewer.go_live(W, H)
        self.owner = self.main

    def snapshot(self):
        self.viewer.driver.press(self.main, viewers.DialogViewer.SNAPSHOT)


class DocumentRun:
    """zorvDocumentView: Take Snapshot is a menu command; its boxes have no owner."""

    def __init__(self, viewer):
        self.viewer = viewer
        viewer.go_live(W, H)
        self.main = viewer.frame
        self.owner = "0x0"

    def snapshot(self):
        self.viewer.command(viewers.DocumentViewer.ID_ACQUISITION_TAKESNAPSHOT)


VIEWERS = [pytest.param((viewers.DialogViewer, DialogRun), id="dialog"),
           pytest.param((viewers.DocumentViewer, DocumentRun), id="docview")]


def assert_locale_exists(lang):
    """Wine falls back to the C locale (code page 1252) for a locale glibc lacks."""
    have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
    assert lang.lower().replace("utf-8", "utf8") in have, "no locale %s: tools/bootstrap generates it" % lang


def files_in(folder):
    """{relative path: (size, mtime, sha256)} of every file under folder."""
    found = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            status = os.stat(path)
            found[os.path.relpath(path, folder)] = (status.st_size, status.st_mtime_ns, digest)
    return found


def saves(viewer):
    return viewer.trace_now().count("ZorvSaveSurfaceToJpegFile")


def choose_name(run, linux_path):
    """Snapshot, then linux_path typed into the save dialog and Save; waits for it to close
    and for the viewer's thread to take its messages again (a box it opened is there)."""
    run.snapshot()
    box = run.viewer.save_as(linux_path)
    assert run.viewer.driver.gone(box), "the save dialog stayed open"
    run.viewer.driver.sync(run.main)


def error_box(run, what):
    """The snapshot's error box: OK only, no icon, owned as the viewer's other error boxes."""
    driver = run.viewer.driver
    box = run.viewer.msgbox(CAPTION, 10)
    assert box.buttons == [IDOK], "%s: OK only: %r" % (what, box.buttons)
    icons = [driver.icon(h) for h, _, cls, _ in driver.children(box.hwnd)
             if cls == "Static" and driver.info(h).style & SS_TYPEMASK == SS_ICON]
    assert all(icon == "0x0" for icon in icons), "%s: the box shows an icon" % what
    assert driver.owner(box.hwnd) == run.owner, "%s: owner %s, not %s" % (what, driver.owner(box.hwnd), run.owner)
    return box


def no_error_box(run, what):
    assert not run.viewer.find_all(CAPTION), "%s: a box %r" % (what, CAPTION)


def close_box(run, box):
    run.viewer.driver.press(box.hwnd, IDOK)
    assert run.viewer.driver.gone(box.hwnd), "the box stayed open after OK"


@pytest.mark.parametrize("locale", LOCALES)
@pytest.mark.parametrize("kind", VIEWERS)
def test_snapshot_names(driver, viewer_bin, tmp_path, kind, locale):
    assert_locale_exists(locale.lang)
    folder = str(tmp_path)
    for name in FOLDERS:
        os.mkdir(os.path.join(folder, name))
    at = lambda relative: os.path.join(folder, *relative.split("/"))
    with open(at(locale.best_fit), "wb") as f:
        f.write(b"not a snapshot: the file the best-fit name would replace")
    env = {"LANG": locale.lang, "LC_ALL": locale.lang}
    viewer_class, run_class = kind
    with viewer_class(driver, SETTINGS, bin=viewer_bin, env=env) as viewer:
        run = run_class(viewer)

        # A name in the code page: that file, and only that one, is written.
        before = files_in(folder)
        choose_name(run, at(locale.saved))
        wait_until(lambda: saves(viewer) == 1, "the first save")
        no_error_box(run, "a name in the code page")
        after = files_in(folder)
        assert set(after) - set(before) == {os.path.relpath(at(locale.saved), folder)}, \
            "written: %r" % sorted(set(after) - set(before))
        with Image.open(at(locale.saved)) as picture:
            assert picture.format == "JPEG" and picture.size == (W, H), (picture.format, picture.size)

        # A name outside it: nothing saved, every file as it was, the characters named.
        before = files_in(folder)
        choose_name(run, at(locale.outside))
        box = error_box(run, "a name outside the code page")
        assert "(%d)" % locale.code_page in box.text, "the code page is not %d: %r" % (locale.code_page, box.text)
        assert "characters of the name: %s\n" % locale.missing in box.text, box.text
        assert runs.windows_path(at(locale.outside)) in box.text, box.text
        assert "another name or folder" in box.text, box.text
        close_box(run, box)
        assert saves(viewer) == 1, "a name outside the code page was saved:\n" + viewer.trace_now().text
        assert files_in(folder) == before, "files changed"

        # The library fails the save: its description of the status and the name.
        choose_name(run, at(locale.failing))
        box = error_box(run, "a failed save")
        assert saves(viewer) == 2, viewer.trace_now().text
        assert box.text == "The snapshot could not be saved as\n%s\n\n%s" % (
            runs.windows_path(at(locale.failing)), driver.describe(FAILED_STATUS)), box.text
        close_box(run, box)
        assert not os.path.exists(at(locale.failing)), "the failed save left a file"

        # Cancel: nothing, silently.
        before = files_in(folder)
        run.snapshot()
        dialog = viewer.save_dialog()
        driver.press(dialog, IDCANCEL)
        assert driver.gone(dialog), "the save dialog stayed open after Cancel"
        driver.sync(run.main)
        no_error_box(run, "Cancel")
        assert saves(viewer) == 2 and files_in(folder) == before, "Cancel saved"
