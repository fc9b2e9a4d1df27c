// CWinApp's document side: templates, New, Open, the shell command and
// the recent-file list.
#include "afx_impl.h"

// Connects the application to its document templates: File New, File Open and the start-up command
// end up in a template's OpenDocumentFile, and closing or saving everything is passed to each
// template in turn. Templates must be added before any of these run, because with an empty list
// New does nothing and Open yields null. The first template added is the default one, used for new
// and opened documents and for the file dialog's filter.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!pTemplate) return;
    pTemplate->LoadTemplate();
    m_templateList.Add(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    // A POSITION here is a one-based index cast to a pointer, so that the first element differs
    // from null, which marks the end.
    return m_templateList.IsEmpty() ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPosition) const {
    // With two templates, position 1 gives index 0 and moves on to 2; position 2 gives index 1 and
    // becomes null, which ends the caller's loop. A null or outdated position returns null instead
    // of reading outside the list.
    INT_PTR index = reinterpret_cast<INT_PTR>(rPosition) - 1;
    if (index < 0 || index >= m_templateList.GetSize()) {
        rPosition = nullptr;
        return nullptr;
    }
    rPosition = index + 1 < m_templateList.GetSize() ? reinterpret_cast<POSITION>(index + 2) : nullptr;
    return m_templateList[index];
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    if (m_templateList.IsEmpty()) return nullptr;
    return m_templateList[0]->OpenDocumentFile(lpszFileName);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::OnFileNew() {
    // A null file name asks the template for a new, empty document.
    if (!m_templateList.IsEmpty()) m_templateList[0]->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CString name;
    if (!DoPromptFileName(name, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
    OpenDocumentFile(name);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
    // The template's filter first (when it has one), then "All Files (*.*)".
    CString filter, defaultExt;
    // Without a given template the first one supplies the filter, as it also opens the file.
    CDocTemplate* pSource = pTemplate ? pTemplate : (m_templateList.IsEmpty() ? nullptr : m_templateList[0]);
    CString filterName, filterExt;
    if (pSource && pSource->GetDocString(filterName, CDocTemplate::filterName) &&
        pSource->GetDocString(filterExt, CDocTemplate::filterExt)) {
        // Name "Text (*.txt)" and extension ".txt" become "Text (*.txt)|*.txt|". The dialog wants
        // its default extension without the dot, so "txt" is passed there.
        filter = filterName + _T("|*") + filterExt + _T("|");
        defaultExt = filterExt.Left(1) == _T(".") ? filterExt.Mid(1) : filterExt;
    }
    CString allFilter;
    allFilter.LoadString(AFX_IDS_ALLFILTER);
    // The double bar ends the whole filter list, so this entry must stay last.
    filter += allFilter + _T("|*.*||");
    CFileDialog dialog(bOpenFileDialog, defaultExt.IsEmpty() ? nullptr : static_cast<LPCTSTR>(defaultExt),
                       fileName.IsEmpty() ? nullptr : static_cast<LPCTSTR>(fileName), lFlags, filter);
    CString title;
    // m_ofn keeps only a pointer to the text, so title is declared outside this condition and
    // lives until DoModal has returned.
    if (nIDSTitle && title.LoadString(nIDSTitle)) dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return FALSE;
    fileName = dialog.GetPathName();
    return TRUE;
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            // Goes through the message map first, so a program's own ID_FILE_NEW handler wins;
            // OnFileNew is called directly only when no handler took the command.
            if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
            // The command returns no result of its own, so success is judged by whether a main
            // window now exists.
            return m_pMainWnd != nullptr;
        case CCommandLineInfo::FileOpen:
            return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr && m_pMainWnd != nullptr;
        case CCommandLineInfo::FileNothing:
            return TRUE;
        default:
            // Printing, DDE and registration are not offered.
            return FALSE;
    }
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    for (CDocTemplate* pTemplate : m_templateList) pTemplate->CloseAllDocuments(bEndSession);
}

// Stops at the first template that returns FALSE, so later ones are not asked and the caller
// should give up closing.
BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* pTemplate : m_templateList)
        if (!pTemplate->SaveAllModified()) return FALSE;
    return TRUE;
}
