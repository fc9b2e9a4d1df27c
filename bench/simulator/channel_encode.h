// channel_encode.h - sim_channel_cpu's encode mode (channel_encode.cpp).
#pragma once

// Runs one H.264 channel for `seconds`, writes its access units to
// `output` and prints its cost; the exit code.
int EncodeRun(double seconds, const char* output, int bitrate);
