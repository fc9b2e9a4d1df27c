"""Saves a PNG of a viewer showing live frames of the simulated board (tools/screenshot-viewer).

    screenshot_viewer.py zorvDialogBased|zorvDocumentView PATH.png [FOOTAGE]

Runs under the environment tools/screenshot-viewer sets (ZORV_BIN, ZORV_WINE, WINEPREFIX,
DISPLAY, and the test helpers on PYTHONPATH): confirms the source dialog, starts the
acquisition, waits for a live frame and takes the viewer's window from the screen, frame
included (in the screenshot prefix Wine draws the caption, icon and frame itself).  When no
frame of the signal shows (footage the viewer cannot show, such as H.264), it says so on
stderr, saves nothing and exits with 1.  FOOTAGE,
when given, is the ZORV_SIM_FOOTAGE of the run (a 1280x720 clip on HDMI).
"""

import sys
import time

from PIL import Image

import screen
import ui
import viewer_pictures as pictures
import viewers


FRAME_WAIT = 20.0  # seconds for the first frame of the signal


def take(driver, window, path):
    left, top, right, bottom = driver.rect(window)
    Image.fromarray(screen.screenshot(left, top, right - left, bottom - top)).save(path)


def settings_with(footage, **settings):
    if footage:
        settings["FOOTAGE"] = footage
    return settings


def dialog(driver, path, footage):
    with viewers.DialogViewer(driver, settings_with(footage, BOARDS="0,2", VIDEO="0:1280x720@30/yuyv")) as viewer:
        if footage:
            # Footage has no frame-number band to wait for: wait for a picture.
            main_dialog = viewer.accept_source()
            driver.press(main_dialog, viewer.START)
            # The control's one-pixel edge is its own frame, drawn without a signal: only a
            # picture inside it is a frame of the signal.
            viewers.wait_until(lambda: not pictures.background_only(viewer.picture(main_dialog)[0][1:-1, 1:-1]),
                               "a frame of the signal in the picture control", timeout=FRAME_WAIT)
            time.sleep(1.0)
        else:
            main_dialog = viewer.go_live(1280, 720)
        time.sleep(0.5)
        take(driver, main_dialog, path)
        driver.press(main_dialog, viewers.IDOK)
        viewer.wait(60)


def document(driver, path, footage):
    with viewers.DocumentViewer(driver, settings_with(footage, VIDEO="0:1280x720@30/yuyv")) as viewer:
        viewer.go_live(960, 540)
        time.sleep(0.5)
        take(driver, viewer.frame, path)
        viewer.command(viewer.ID_APP_EXIT)
        viewer.wait(60)


PROGRAMS = {"zorvDialogBased": dialog, "zorvDocumentView": document}


def main(program, path, footage=None):
    try:
        with ui.Driver() as driver:
            PROGRAMS[program](driver, path, footage)
    except AssertionError as failure:
        # No picture to take (footage the viewer cannot show, say): nothing is saved.
        print("screenshot-viewer: %s; nothing saved" % failure, file=sys.stderr)
        sys.exit(1)
    print("screenshot:", path)


if __name__ == "__main__":
    main(*sys.argv[1:4])
