#include "close_channel.h"

#include "latest_frame_store.h"

void CloseChannelAndFreeStore(ZORV_CHANNEL& channel, ZORV_SURFACE& store) {
    if (channel) {
        ZorvStopVideoChannel(channel);
        ZorvDeleteVideoChannel(channel);
        channel = nullptr;
    }
    // No lock: the library makes no callback once the delete has returned,
    // and painting and the snapshot run on this (the user-interface) thread.
    FreeSurfacePlanes(&store);
}
