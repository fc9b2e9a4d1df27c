"""Saves a PNG of zorvDialogBased showing live frames (for the README).

    screenshot_dialog.py PATH.png

Runs under the same environment as the end-to-end tests (ZORV_BIN, ZORV_WINE, WINEPREFIX,
DISPLAY): confirms the source dialog, clicks Start, waits for a live frame and takes the
viewer's dialog window, frame included, from the screen.
"""

import sys
import time

from PIL import Image

import viewer
import zorvtest
from viewer import ui


def main(path):
    running = viewer.start({"BOARDS": "0,2", "VIDEO": "0:1280x720@30/yuyv"})
    try:
        with ui.Driver() as d:
            main_dialog = viewer.go_live(d, 1280, 720)
            time.sleep(0.5)
            left, top, right, bottom = d.rect(main_dialog)
            Image.fromarray(zorvtest.screenshot(left, top, right - left, bottom - top)).save(path)
            d.press(main_dialog, viewer.IDOK)
        running.wait(60)
    finally:
        if running.proc.poll() is None:
            running.proc.kill()
    print("screenshot:", path)


if __name__ == "__main__":
    main(sys.argv[1])
