// close_channel.h - the close that both viewers' owner objects (the capture
// document and the main dialog) make of the channel and the latest-frame
// store they hold: the body of each one's CloseVideoChannel.
#pragma once

#include "zorv.h"

// Stops and deletes the channel if there is one, sets it to none and frees
// the store's planes.
void CloseChannelAndFreeStore(ZORV_CHANNEL& channel, ZORV_SURFACE& store);
