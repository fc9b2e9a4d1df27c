// zorvDocumentViewView.h - the capture view: the document's latest frame,
// one surface pixel to one screen pixel, scrolled by the scroll-view base.
#pragma once

class CzorvDocumentViewDoc;

class CzorvDocumentViewView : public CScrollView {
protected:
    CzorvDocumentViewView() noexcept;
    DECLARE_DYNCREATE(CzorvDocumentViewView)

public:
    CzorvDocumentViewDoc* GetDocument() const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;

protected:
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    // The document's callback invalidates this window from the capture
    // library's thread; it learns the handle here and forgets it before the
    // window goes away.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
