#include "VideoChannelOwner.h"

#include <afxdlgs.h>

#include "latest_frame_store.h"

void CloseChannelAndStore(ZORV_CHANNEL& channel, ZORV_SURFACE& store) {
    if (channel) {
        ZorvStopVideoChannel(channel);
        ZorvDeleteVideoChannel(channel);
        channel = nullptr;
    }
    // No lock: the library makes no callback once the delete has returned,
    // and painting and the snapshot run on this (the user-interface) thread.
    FreeSurfacePlanes(&store);
}

void SaveSnapshotAs(HANDLE hFrameMutex, const ZORV_SURFACE& store) {
    CFileDialog fileDlg(FALSE, _T("jpg"), nullptr, OFN_OVERWRITEPROMPT, _T("JPEG File (*.jpg)|*.jpg||"),
                        nullptr, 0, TRUE);
    if (fileDlg.DoModal() != IDOK) return;
    if (!hFrameMutex) return;
    CStringA path(fileDlg.GetPathName());  // the library takes an 8-bit path
    // The frame saved is the one in the store once the mutex is held.
    UseLatestSurface(hFrameMutex, store,
                     [&path](const ZORV_SURFACE& surface) { ZorvSaveSurfaceToJpegFile(path, &surface, 75); });
}
