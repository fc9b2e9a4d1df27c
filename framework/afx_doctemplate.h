// afx_doctemplate.h: document templates.
//   CDocTemplate       - ties a document, frame and view class to a resource
//                        id (menu, accelerators, icon, document string)
//   CSingleDocTemplate - one document at a time: New reuses it
// The document string (string resource nIDResource) has seven fields
// separated by '\n': window title, document name, New-dialog name, filter
// name, filter extension, file type id, file type name.
#ifndef ZORV_FRAMEWORK_AFX_DOCTEMPLATE_H
#define ZORV_FRAMEWORK_AFX_DOCTEMPLATE_H

#include "afx_platform.h"

#include "afx_msgmap.h"
#include "afx_string.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)

public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    // Construction
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);

    // Attributes
    // Field `index` of the document string; FALSE (and empty) when missing.
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;
    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;

    // Operations
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    // A new document of m_pDocClass (joined to this template), or null.
    virtual CDocument* CreateNewDocument();
    // A new frame with its view for the document (LoadFrame on
    // m_nIDResource), not yet shown; null when it could not be created.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    // Initial update of the frame's views, made active and (bMakeVisible) shown.
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // The document name field, else "Untitled".
    virtual void SetDefaultTitle(CDocument* pDocument);
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual BOOL SaveAllModified();
    // Null path: New; else Open of the file.  Returns the document, or null.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    // Loads the document string; called by AddDocTemplate.
    virtual void LoadTemplate();
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)

public:
    // Construction
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    // Operations
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    // New on an open document reuses it: its DeleteContents and
    // OnNewDocument run again in the same frame.  At the first New the
    // document, frame and view are created; when OnNewDocument then fails,
    // the frame is destroyed (taking the view and the document) and the
    // result is null.  "Failed to create empty document." when the frame
    // cannot be created.
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;

    CDocument* m_pOnlyDoc = NULL;
};

#endif  // ZORV_FRAMEWORK_AFX_DOCTEMPLATE_H
