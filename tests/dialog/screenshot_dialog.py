"""Saves a PNG of zorvDialogBased showing live frames (for the README).

    screenshot_dialog.py PATH.png [FOOTAGE]

Runs under the same environment as the end-to-end tests (ZORV_BIN, ZORV_WINE, WINEPREFIX,
DISPLAY): confirms the source dialog, clicks Start, waits for a live frame and takes the
viewer's dialog window, frame included, from the screen.  FOOTAGE, when given, is the
ZORV_SIM_FOOTAGE of the run (a 1280x720 clip on HDMI).
"""

import sys
import time

from PIL import Image

import ui
import viewer_pictures as pictures
import viewers
import zorvtest


def main(path, footage=None):
    settings = {"BOARDS": "0,2", "VIDEO": "0:1280x720@30/yuyv"}
    if footage:
        settings["FOOTAGE"] = footage
    with ui.Driver() as d, viewers.DialogViewer(d, settings) as viewer:
        if footage:
            # Footage has no frame-number band to wait for: wait for a picture.
            main_dialog = viewer.accept_source()
            d.press(main_dialog, viewer.START)
            viewers.wait_until(lambda: not pictures.background_only(viewer.picture(main_dialog)[0]), "a picture")
            time.sleep(1.0)
        else:
            main_dialog = viewer.go_live(1280, 720)
        time.sleep(0.5)
        # The whole window: in the screenshot prefix Wine draws the caption,
        # icon and frame itself.
        left, top, right, bottom = d.rect(main_dialog)
        Image.fromarray(zorvtest.screenshot(left, top, right - left, bottom - top)).save(path)
        d.press(main_dialog, viewers.IDOK)
        viewer.wait(60)
    print("screenshot:", path)


if __name__ == "__main__":
    main(*sys.argv[1:3])
