// zorvDialogBasedDlg.h - the main dialog: Start, Stop, Snapshot, OK and the
// picture area that shows the latest frame.
//
// The capture library calls VideoCallback on its own thread; the callback
// copies the surface into m_latestSurface under the frame mutex and
// invalidates the dialog through m_callbackWindow; OnPaint draws the stored
// surface into the picture control on the user-interface thread.
#pragma once

#include "callback_window.h"
#include "resource.h"
#include "zorv.h"

class CZorvDialogBasedDlg : public CDialog {
public:
    enum { IDD = IDD_ZORVDIALOGBASED_DIALOG };

    // Construction
    explicit CZorvDialogBasedDlg(CWnd* pParent = nullptr);
    virtual ~CZorvDialogBasedDlg();

    // Stops and deletes the channel if there is one, then empties the store.
    void CloseVideoChannel();

protected:
    // Overridables
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // Message handlers
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnStartClicked();
    afx_msg void OnStopClicked();
    afx_msg void OnOkClicked();
    afx_msg void OnSnapshotClicked();
    DECLARE_MESSAGE_MAP()

private:
    void OpenVideoSource();
    void PaintMinimized();
    void PaintLatestFrame();
    friend void ZORV_CALL VideoCallback(ZORV_VIDEO_CALLBACK_INFO* info);

    HICON m_hAppIcon;
    CStatic m_pictureCtrl;
    ZORV_CHANNEL m_channel;
    ZORV_SURFACE m_latestSurface;
    // Null when the mutex could not be created: the dialog then runs without
    // a store (no frame is kept, painted or saved).
    HANDLE m_hFrameMutex;
    // This dialog's window from OnInitDialog until OnDestroy: what
    // VideoCallback invalidates.
    CCallbackWindow m_callbackWindow;
};

// The library's video callback; the context is the dialog.
void ZORV_CALL VideoCallback(ZORV_VIDEO_CALLBACK_INFO* info);
