#include "stdafx.h"

#include "zorvDialogBasedDlg.h"

#include "AboutDlg.h"
#include "open_video_source.h"
#include "close_channel.h"
#include "save_snapshot.h"
#include "latest_frame_store.h"
#include "minimized_icon.h"
#include "surface_display.h"

BEGIN_MESSAGE_MAP(CZorvDialogBasedDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_START_BUTTON, &CZorvDialogBasedDlg::OnStartClicked)
ON_BN_CLICKED(IDC_STOP_BUTTON, &CZorvDialogBasedDlg::OnStopClicked)
ON_BN_CLICKED(IDOK, &CZorvDialogBasedDlg::OnOkClicked)
ON_BN_CLICKED(IDC_SNAPSHOT_BUTTON, &CZorvDialogBasedDlg::OnSnapshotClicked)
END_MESSAGE_MAP()

CZorvDialogBasedDlg::CZorvDialogBasedDlg(CWnd* pParent) : CDialog(IDD_ZORVDIALOGBASED_DIALOG, pParent) {
    // Created unowned (FALSE), so whichever thread needs the store first can take it.
    m_hFrameMutex = CreateMutexA(nullptr, FALSE, nullptr);
    m_hAppIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
    ZorvInitialize();
    // The destructor passes the channel and the store on even when no source was ever opened, so
    // neither may hold indeterminate pointers.
    m_channel = nullptr;
    m_latestSurface.planes[0] = nullptr;
    m_latestSurface.planes[1] = nullptr;
    m_latestSurface.planes[2] = nullptr;
}

CZorvDialogBasedDlg::~CZorvDialogBasedDlg() {
    // The callback uses the mutex and the store, so the channel goes first, while the library is
    // still initialised, and the mutex last.
    CloseVideoChannel();
    ZorvTerminate();
    if (m_hFrameMutex) CloseHandle(m_hFrameMutex);
}

void CZorvDialogBasedDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Runs inside CDialog::OnInitDialog, so the picture control is attached before a source is
    // opened.
    DDX_Control(pDX, IDC_PICTURE, m_pictureCtrl);
}

void CZorvDialogBasedDlg::CloseVideoChannel() { CloseChannelAndFreeStore(m_channel, m_latestSurface); }

BOOL CZorvDialogBasedDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    // FALSE yields this window's own copy of the system menu, so the additions affect no other
    // window.
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        CString aboutText;
        aboutText.LoadString(IDS_ABOUTBOX);
        if (!aboutText.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, aboutText);
        }
    }

    SetIcon(m_hAppIcon, TRUE);
    SetIcon(m_hAppIcon, FALSE);

    // Must precede OpenVideoSource, so that the callback has a window to invalidate from its first
    // frame.
    m_callbackWindow.Set(m_hWnd);
    OpenVideoSource();
    return TRUE;
}

void CZorvDialogBasedDlg::OpenVideoSource() {
    OpenVideoSourceOptions options;
    options.messageOwner = GetSafeHwnd();
    options.registerFailureCaption = "Error : Could not register callback";
    options.callback = VideoCallback;
    options.context = this;
    options.closeVideoChannel = [this] { CloseVideoChannel(); };
    if (!::OpenVideoSource(&m_channel, options)) {
        // Ends the dialog during its initialisation: the modal loop never
        // runs and the program ends.
        CDialog::OnOK();
    }
}

void CZorvDialogBasedDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits internally, so they are masked off: 0x0012 still matches
    // 0x0010.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg aboutDlg;
        aboutDlg.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CZorvDialogBasedDlg::OnDestroy() {
    // Unless OK closed it, the channel can still be delivering frames here, so the handle is
    // withdrawn before the window goes away.
    m_callbackWindow.Set(nullptr);
    CDialog::OnDestroy();
}

void CZorvDialogBasedDlg::OnPaint() {
    if (IsIconic()) {
        PaintMinimized();
        return;
    }
    PaintLatestFrame();
}

void CZorvDialogBasedDlg::PaintMinimized() {
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    CRect rect;
    GetClientRect(&rect);
    // For example, a client width of 37 and an icon width of 32 give x = (37 - 32 + 1) / 2 = 3.
    POINT at = CenteredIconOrigin(rect.Width(), rect.Height(), GetSystemMetrics(SM_CXICON),
                                  GetSystemMetrics(SM_CYICON));
    dc.DrawIcon(at.x, at.y, m_hAppIcon);
}

void CZorvDialogBasedDlg::PaintLatestFrame() {
    // Without a mutex there is no store: nothing to draw, but the paint cycle
    // still ends, or the system would ask for this paint again and again.
    if (m_hFrameMutex) {
        bool waited = PaintLatestSurface(m_hFrameMutex, m_latestSurface, [this](const ZORV_SURFACE& surface) {
            CRect frame;
            // These are screen coordinates, but only the width and height are used, so no
            // conversion is needed.
            m_pictureCtrl.GetWindowRect(&frame);
            DrawSurface(m_pictureCtrl.GetSafeHwnd(), &surface, frame.Width(), frame.Height(), 0, 0);
        });
        // The callback is copying: leave the update region invalid, so the
        // paint comes again (and the callback asks for one after its copy).
        if (!waited) return;
    }
    CDialog::OnPaint();
}

HCURSOR CZorvDialogBasedDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hAppIcon); }

void CZorvDialogBasedDlg::OnStartClicked() {
    if (m_channel) ZorvStartVideoChannel(m_channel);
}

void CZorvDialogBasedDlg::OnStopClicked() {
    if (m_channel) ZorvStopVideoChannel(m_channel);
}

void CZorvDialogBasedDlg::OnOkClicked() {
    CloseVideoChannel();
    CDialog::OnOK();
}

// Its message boxes are owned by this dialog, as the opening failures' are.
void CZorvDialogBasedDlg::OnSnapshotClicked() { SaveSnapshotAs(m_hFrameMutex, m_latestSurface, m_hWnd); }

void ZORV_CALL VideoCallback(ZORV_VIDEO_CALLBACK_INFO* info) {
    // The cast must name the same type as the pointer stored in variant.context.
    auto* dlg = static_cast<CZorvDialogBasedDlg*>(info->context);
    if (!dlg || !dlg->m_hFrameMutex) return;
    // Only the window handle is touched from this thread, never a framework
    // object's state.
    if (StoreSurfaceFromCallback(dlg->m_hFrameMutex, &dlg->m_latestSurface, &info->surface))
        dlg->m_callbackWindow.Invalidate();
}
