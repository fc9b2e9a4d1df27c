// zorvYuvAcquisition.h - the callback the tool registers and the window it
// paints into, declared so that a test can call the callback directly with
// records the board never delivers.
#pragma once

#include <windows.h>

#include "zorv.h"

extern HWND g_hDisplayWindow;

void ZORV_CALL VideoCallback(ZORV_VIDEO_CALLBACK_INFO* info);
