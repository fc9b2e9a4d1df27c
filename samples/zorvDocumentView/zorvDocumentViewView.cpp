// zorvDocumentViewView.cpp - the capture view.
#include "stdafx.h"

#include "zorvDocumentViewView.h"

#include "latest_frame_store.h"
#include "surface_display.h"
#include "zorvDocumentViewDoc.h"

IMPLEMENT_DYNCREATE(CzorvDocumentViewView, CScrollView)

BEGIN_MESSAGE_MAP(CzorvDocumentViewView, CScrollView)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CzorvDocumentViewView::CzorvDocumentViewView() noexcept {}

CzorvDocumentViewDoc* CzorvDocumentViewView::GetDocument() const {
    return static_cast<CzorvDocumentViewDoc*>(m_pDocument);
}

BOOL CzorvDocumentViewView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

// The paint's device context has its origin moved by the scroll position;
// DrawSurface uses the window's own context instead, so the picture goes to
// the negated scroll position and its pixel (x, y) lands at the top-left.
void CzorvDocumentViewView::OnDraw(CDC*) {
    CzorvDocumentViewDoc* pDoc = GetDocument();
    if (!pDoc) return;
    PaintLatestSurface(pDoc->m_hFrameMutex, pDoc->m_latestSurface, [&](const ZORV_SURFACE& surface) {
        CPoint scroll = GetScrollPosition();
        DrawSurface(m_hWnd, &surface, 0, 0, -scroll.x, -scroll.y);
    });
}

BOOL CzorvDocumentViewView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CzorvDocumentViewView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CzorvDocumentViewView::OnEndPrinting(CDC*, CPrintInfo*) {}

int CzorvDocumentViewView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CScrollView::OnCreate(lpCreateStruct) == -1) return -1;
    if (CzorvDocumentViewDoc* pDoc = GetDocument()) pDoc->SetViewWindow(m_hWnd);
    return 0;
}

void CzorvDocumentViewView::OnDestroy() {
    if (CzorvDocumentViewDoc* pDoc = GetDocument()) pDoc->SetViewWindow(nullptr);
    CScrollView::OnDestroy();
}
