// CDocument: title, path, views and the File commands on the document.
#include "afx_impl.h"

#include <algorithm>

// Holds a document's path, title and list of views, and carries out its load, save and close
// commands. Saving runs from DoFileSave through DoSave, which may ask for a name, to
// OnSaveDocument and Serialize; the path is changed only after that succeeded. List and views
// point at each other, so AddView and RemoveView change both sides together. An automatically
// deleted document ends with its last view, so callers must not use it after a call that can
// remove views.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::~CDocument() {
    // Views can outlive the document, so their back pointers are cleared here. RemoveView would
    // not do, as it could start closing the document again.
    for (CView* pView : m_viewList) pView->m_pDocument = nullptr;
    m_viewList.RemoveAll();
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    TCHAR full[MAX_PATH * 2] = {};
    TCHAR* filePart = nullptr;
    DWORD length = ::GetFullPathName(lpszPathName, _countof(full), full, &filePart);
    // GetFullPathName returns 0 on failure and the size it needs when the buffer is too small. In
    // both cases the name is kept as given, not cut short.
    m_strPathName = (length > 0 && length < _countof(full)) ? CString(full) : CString(lpszPathName);
    // The later of the two separators counts. In "C:\work\a.txt" it is at 7, so the title starts
    // at 8: "a.txt". With no separator both searches give -1 and the whole name is used.
    int slash = std::max(m_strPathName.ReverseFind(_T('\\')), m_strPathName.ReverseFind(_T('/')));
    SetTitle(m_strPathName.Mid(slash + 1));
    if (bAddToMRU)
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

POSITION CDocument::GetFirstViewPosition() const {
    return m_viewList.IsEmpty() ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
    // Positions are one-based indexes, as in the template list, with null as the end.
    INT_PTR index = reinterpret_cast<INT_PTR>(rPosition) - 1;
    if (index < 0 || index >= m_viewList.GetSize()) {
        rPosition = nullptr;
        return nullptr;
    }
    CView* pView = m_viewList[index];
    // The next position is worked out before the caller handles the view; adding or removing views
    // during the walk therefore shifts what it refers to.
    rPosition = index + 1 < m_viewList.GetSize() ? reinterpret_cast<POSITION>(index + 2) : nullptr;
    return pView;
}

void CDocument::AddView(CView* pView) {
    if (!pView || pView->m_pDocument == this) return;
    // A view belongs to one document at a time. Leaving the old one may close and delete that
    // document, if this was its last view.
    if (pView->m_pDocument) pView->m_pDocument->RemoveView(pView);
    m_viewList.Add(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    const int index = m_viewList.Find(pView);
    // A view that is not in the list is left alone, so a repeated removal has no effect.
    if (index < 0) return;
    m_viewList.RemoveAt(index);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList() {
    // The last view gone: the document goes too.
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        // The document may have been deleted by the call above, so no member may be touched after
        // it.
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // Walks a copy of the list, so an OnUpdate that adds or removes views does not disturb the
    // loop.
    const afx_detail::Array<CView*> views = m_viewList;
    for (CView* pView : views)
        if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
}

void CDocument::UpdateFrameCounts() {
    for (CView* pView : m_viewList)
        if (pView->m_hWnd)
            if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->OnUpdateFrameTitle(TRUE);
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    // An empty path marks a document that was never saved, and makes DoFileSave ask for a name.
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    CFile file;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite)) {
        CString message;
        AfxFormatString1(message, AFX_IDP_CANNOT_OPEN_FILE, lpszPathName);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The old content is dropped only once the file is open, so a failed open leaves the document
    // as it was.
    DeleteContents();
    SetModifiedFlag(TRUE);  // while half loaded
    CArchive ar(&file, CArchive::load);
    Serialize(ar);
    ar.Close();
    if (ar.m_bFailed) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK | MB_ICONEXCLAMATION);
        // Serialize may have filled part of the document before it failed; that part is thrown
        // away.
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
    CFile file;
    if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) {
        CString message;
        AfxFormatString1(message, AFX_IDP_CANNOT_SAVE_FILE, lpszPathName);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CArchive ar(&file, CArchive::store);
    Serialize(ar);
    ar.Close();
    // Closed before a message box can appear, so the file is not kept locked against other writers
    // while the user reads it.
    file.Close();
    if (ar.m_bFailed) {
        AfxMessageBox(AFX_IDP_FAILED_TO_SAVE_DOC, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Cleared only on success, so after a failure SaveModified still asks about the changes.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // Destroying the frames destroys the views; keep the document alive
    // meanwhile, then empty it and let it go.
    BOOL autoDelete = m_bAutoDelete;
    // While this is off, OnChangedViewList does not call OnCloseDocument again when the last view
    // leaves the list.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* pView = m_viewList[0];
        CFrameWnd* pFrame = pView->m_hWnd ? pView->GetParentFrame() : nullptr;
        if (pFrame) pFrame->DestroyWindow();
        // A view that outlived its frame (or had none) leaves the list here.
        if (!m_viewList.IsEmpty() && m_viewList[0] == pView) RemoveView(pView);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // Must be the last step, as the object is gone afterwards.
    if (m_bAutoDelete) delete this;
}

// TRUE means that the caller may go on and close: nothing was changed, the user chose No, or the
// save succeeded. Cancel and a failed save give FALSE.
BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            return DoFileSave();
        default:
            return TRUE;
    }
}

BOOL CDocument::DoFileSave() {
    DWORD attributes = ::GetFileAttributes(m_strPathName);
    // A document without a path and one whose file is read-only both go to the file dialog, as
    // neither can be written in place. A path whose file no longer exists is simply written anew.
    if (m_strPathName.IsEmpty() ||
        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    CString newName(lpszPathName);
    // A null or empty name means "ask the user", with the current path, or else the title, as the
    // suggestion. Cancelling the dialog returns FALSE before anything is written.
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (newName.IsEmpty()) newName = m_strTitle;
        CWinApp* app = AfxGetApp();
        if (!app ||
            !app->DoPromptFileName(newName, 0, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                                   FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName)) return FALSE;
    // With bReplace FALSE a copy is written and the document keeps its own path and title.
    if (bReplace) SetPathName(newName);
    return TRUE;
}

void CDocument::OnFileClose() {
    // Cancel or a failed save leaves the document open.
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The document's own handlers come first, and its template gets what they leave.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate ? m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}
