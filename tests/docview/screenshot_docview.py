"""Saves a PNG of zorvDocumentView showing live frames (for the README).

    screenshot_docview.py PATH.png [FOOTAGE]

Runs under the same environment as the end-to-end tests (ZORV_BIN, ZORV_WINE, WINEPREFIX,
DISPLAY): confirms the source dialog, sizes the frame, chooses Acquisition / Start, waits
for a live frame and takes the frame window from the screen.  FOOTAGE, when given, is the
ZORV_SIM_FOOTAGE of the run (a 1280x720 clip on HDMI).
"""

import sys
import time

from PIL import Image

import ui
import viewers
import zorvtest


def main(path, footage=None):
    settings = {"VIDEO": "0:1280x720@30/yuyv"}
    if footage:
        settings["FOOTAGE"] = footage
    with ui.Driver() as driver, viewers.DocumentViewer(driver, settings) as viewer:
        viewer.go_live(960, 540)
        time.sleep(0.5)
        left, top, right, bottom = driver.rect(viewer.frame)
        Image.fromarray(zorvtest.screenshot(left, top, right - left, bottom - top)).save(path)
        viewer.command(viewer.ID_APP_EXIT)
        viewer.wait(60)
    print("screenshot:", path)


if __name__ == "__main__":
    main(*sys.argv[1:3])
