// zorvDocumentViewDoc.cpp - the capture document.
#include "stdafx.h"

#include "zorvDocumentViewDoc.h"

#include "latest_frame_store.h"
#include "open_video_source.h"
#include "close_channel.h"
#include "save_snapshot.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CzorvDocumentViewDoc, CDocument)

BEGIN_MESSAGE_MAP(CzorvDocumentViewDoc, CDocument)
ON_COMMAND(ID_ACQUISITION_START, &CzorvDocumentViewDoc::OnAcquisitionStart)
ON_COMMAND(ID_ACQUISITION_STOP, &CzorvDocumentViewDoc::OnAcquisitionStop)
ON_COMMAND(ID_ACQUISITION_TAKESNAPSHOT, &CzorvDocumentViewDoc::OnAcquisitionTakeSnapshot)
END_MESSAGE_MAP()

// The mutex exists before the library is initialised; both live as long as
// the document.  This pair of ZorvInitialize/ZorvTerminate encloses the
// pair of every source selection dialog.
CzorvDocumentViewDoc::CzorvDocumentViewDoc() noexcept {
    m_hFrameMutex = CreateMutexA(nullptr, FALSE, nullptr);
    ZorvInitialize();
    m_channel = nullptr;
    m_latestSurface.planes[0] = nullptr;
    m_latestSurface.planes[1] = nullptr;
    m_latestSurface.planes[2] = nullptr;
}

// Reverse order of acquisition: the channel (stopped, deleted) and the
// store, then the library, then the mutex.  The frame and view are gone by
// now; VideoCallback found no view window since the view's destruction.
CzorvDocumentViewDoc::~CzorvDocumentViewDoc() {
    CloseVideoChannel();
    ZorvTerminate();
    CloseHandle(m_hFrameMutex);
}

// The document has no file contents: nothing is written, nothing is read.
void CzorvDocumentViewDoc::Serialize(CArchive&) {}

BOOL CzorvDocumentViewDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    return OpenVideoSource();
}

BOOL CzorvDocumentViewDoc::OpenVideoSource() {
    // A new source replaces the open one.  Closing it first means no channel
    // is ever left running unreferenced, and no surface of the old channel's
    // size reaches the store meant for the new one.  The views lose the
    // picture at once, as they would after a cancel.
    if (m_channel) {
        CloseVideoChannel();
        UpdateAllViews(nullptr);
    }
    OpenVideoSourceOptions options;
    options.registerFailureCaption = "Error : Could not register video channel callback";
    options.callback = &CzorvDocumentViewDoc::VideoCallback;
    options.context = this;
    options.applyResolution = [this](const ZORV_RESOLUTION& resolution) { SetViewScrollSizes(resolution); };
    options.closeVideoChannel = [this] { CloseVideoChannel(); };
    return ::OpenVideoSource(&m_channel, options) ? TRUE : FALSE;
}

// Every view of this document is a capture view: one logical unit per
// pixel, the channel's size as the total, the framework's default page (a
// tenth of the total) and line (a tenth of the page).
void CzorvDocumentViewDoc::SetViewScrollSizes(const ZORV_RESOLUTION& resolution) {
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* pView = GetNextView(pos);
        static_cast<CScrollView*>(pView)->SetScrollSizes(MM_TEXT, CSize(resolution.width, resolution.height),
                                                         CScrollView::sizeDefault, CScrollView::sizeDefault);
    }
}

void CzorvDocumentViewDoc::CloseVideoChannel() { CloseChannelAndFreeStore(m_channel, m_latestSurface); }

void CzorvDocumentViewDoc::OnAcquisitionStart() { ZorvStartVideoChannel(m_channel); }

void CzorvDocumentViewDoc::OnAcquisitionStop() { ZorvStopVideoChannel(m_channel); }

// Its message boxes have no owner, as the document's other error boxes.
void CzorvDocumentViewDoc::OnAcquisitionTakeSnapshot() {
    SaveSnapshotAs(m_hFrameMutex, m_latestSurface, nullptr);
}

void ZORV_CALL CzorvDocumentViewDoc::VideoCallback(ZORV_VIDEO_CALLBACK_INFO* info) {
    CzorvDocumentViewDoc* pDoc = static_cast<CzorvDocumentViewDoc*>(info->context);
    if (!pDoc) return;
    // No view window (not yet shown, or being destroyed at exit): the
    // surface is dropped before the mutex is taken.
    if (!pDoc->m_viewWindow.Get()) return;
    if (StoreSurfaceFromCallback(pDoc->m_hFrameMutex, &pDoc->m_latestSurface, &info->surface))
        pDoc->m_viewWindow.Invalidate();
}
