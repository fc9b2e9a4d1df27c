// zorvH264Acquisition.h - the callback the tool registers, declared so
// that a test can call it directly with records the board never delivers.
#pragma once

#include "output_file.h"
#include "zorv.h"

void ZORV_CALL VideoCallback(ZORV_VIDEO_CALLBACK_INFO* info);
