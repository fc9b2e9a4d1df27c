// afx_doc.h: the document.
//   CDocument - data of the program, its title and path, its views, and
//               the File commands that act on it (Save, Save As, Close)
// POSITION walks the views: GetFirstViewPosition, then GetNextView until
// the position is null.
#ifndef ZORV_FRAMEWORK_AFX_DOC_H
#define ZORV_FRAMEWORK_AFX_DOC_H

#include "afx_platform.h"

#include "afx_array.h"
#include "afx_msgmap.h"
#include "afx_string.h"
#include "afx_archive.h"

class CView;
class CDocTemplate;
class CFrameWnd;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    // Construction
    CDocument() = default;
    // Detaches its views and leaves its template.
    ~CDocument() override;

    // Attributes
    const CString& GetTitle() const { return m_strTitle; }
    // Sets the title and updates the captions of its frames.
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the full path; the title becomes the file's name; bAddToMRU adds
    // it to the application's recent-file list.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    BOOL m_bAutoDelete = TRUE;  // deleted when its last view goes
    BOOL m_bEmbedded = FALSE;

    // Views
    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& rPosition) const;
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // OnUpdate of every view except pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL);

    // Overridables
    // Empties the document's contents (nothing here).
    virtual void DeleteContents();
    // DeleteContents, empty path, not modified; TRUE.
    virtual BOOL OnNewDocument();
    // DeleteContents, then Serialize from the file; FALSE (after a message)
    // when the file cannot be read.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Serialize into the file (created anew; an empty Serialize writes zero
    // bytes); FALSE (after a message) on failure.
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Destroys the document's frames (and with them its views), empties
    // it and, with m_bAutoDelete, deletes it.
    virtual void OnCloseDocument();
    // While modified, asks whether to save; FALSE to stay open.
    virtual BOOL SaveModified();
    virtual void OnChangedViewList();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Implementation
    // Save (bReplace: the document takes the new name) with a Save As dialog
    // when lpszPathName is null or empty.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    BOOL DoFileSave();
    void UpdateFrameCounts();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = NULL;
    afx_detail::Array<CView*> m_viewList;
    BOOL m_bModified = FALSE;

protected:
    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

    DECLARE_MESSAGE_MAP()
};

#endif  // ZORV_FRAMEWORK_AFX_DOC_H
