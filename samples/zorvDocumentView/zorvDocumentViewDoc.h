// zorvDocumentViewDoc.h - the capture document: the open video channel, the
// latest-frame store its callback fills, and the frame mutex guarding it.
//
// Threads: the user-interface thread runs everything here except
// VideoCallback, which runs on the capture library's thread and touches only
// the store (under the frame mutex) and the view's window handle.
#pragma once

#include "callback_window.h"
#include "zorv.h"

class CzorvDocumentViewDoc : public CDocument {
protected:
    CzorvDocumentViewDoc() noexcept;
    DECLARE_DYNCREATE(CzorvDocumentViewDoc)

public:
    ~CzorvDocumentViewDoc() override;

    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;

    // Shows the source selection dialog and opens the chosen channel, with
    // VideoCallback registered and the views' scroll sizes set; FALSE after
    // a cancel or a failure (its message shown, the channel closed).
    BOOL OpenVideoSource();
    // Stops and deletes the channel, if any, and empties the store.
    void CloseVideoChannel();

    // The window the callback invalidates after storing a surface.  The view
    // sets it once its window exists and clears it when the window is being
    // destroyed, so the callback never reaches for a window object.
    void SetViewWindow(HWND hWnd) { m_viewWindow.Set(hWnd); }

    static void ZORV_CALL VideoCallback(ZORV_VIDEO_CALLBACK_INFO* info);

    ZORV_CHANNEL m_channel;
    ZORV_SURFACE m_latestSurface;
    HANDLE m_hFrameMutex;

protected:
    void SetViewScrollSizes(const ZORV_RESOLUTION& resolution);

    CCallbackWindow m_viewWindow;

    afx_msg void OnAcquisitionStart();
    afx_msg void OnAcquisitionStop();
    afx_msg void OnAcquisitionTakeSnapshot();
    DECLARE_MESSAGE_MAP()
};
