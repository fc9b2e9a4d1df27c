// open_video_source.h - turns the user's source choice into an open,
// registered video channel; one procedure for both viewers.
//
//   OpenVideoSourceOptions  what differs between the viewers: message box
//                           owner, the caption for a failed registration,
//                           the callback and its context, the optional
//                           resolution step and the viewer's CloseVideoChannel
//   OpenVideoSource         runs the source dialog and the library calls
//
// The document viewer passes no owner, "Error : Could not register video
// channel callback" and a resolution step that sets its views' scroll sizes;
// the dialog viewer passes its main dialog, "Error : Could not register
// callback" and no resolution step.  On false the viewer gives up its own
// way (the document returns FALSE, the main dialog ends with OnOK).
#pragma once

#include <afxwin.h>

#include <functional>

#include "zorv.h"

struct OpenVideoSourceOptions {
    // Owner of the failure message boxes; null shows them top-level.
    HWND messageOwner = nullptr;
    // Caption of the box when ZorvRegisterVideoChannelCallback fails.
    const char* registerFailureCaption = "Error : Could not register callback";
    // Registered on the channel; the context comes back in every callback.
    ZORV_VIDEO_CALLBACK callback = nullptr;
    void* context = nullptr;
    // When set, the channel's resolution is read after the board has been
    // released and handed here (a failed read is reported and gives up).
    std::function<void(const ZORV_RESOLUTION&)> applyResolution;
    // The viewer's CloseVideoChannel: stops and deletes the channel if there
    // is one and empties the latest-frame store.  Called on every give-up.
    std::function<void()> closeVideoChannel;
};

// Runs the source selection dialog (no parent) and, after IDOK, creates the
// board, creates the channel into *channel (ZorvCreateSdVideoChannel for the
// composite and S-video inputs, ZorvCreateVideoChannel for the others),
// releases the board once, runs the resolution step when the options have one
// and registers the callback.  Every failure shows the library's text for
// the status with the step's caption and the OK button only.
//
// Returns true when the channel exists and its callback is registered (the
// channel is not started).  Returns false after a cancel, no board, or any
// failure, once closeVideoChannel has run; *channel is then none.
//
// *channel is written by the creation call: the caller closes a channel it
// still holds before calling again.
bool OpenVideoSource(ZORV_CHANNEL* channel, const OpenVideoSourceOptions& options);
