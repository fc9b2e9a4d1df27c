// Run-time class information and CObject.
#include "afx_impl.h"

#include <cstdlib>

// Supplies the root of the run-time class chain, heap allocation for CObject and the exceptions
// built on it. Class tests and object creation work from CRuntimeClass records linked through
// m_pBaseClass; this root has no base, which ends the walk. Allocation failure throws a shared
// static exception, and CException::Delete lets a handler dispose of heap and static exceptions
// alike.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                             nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() const {
    if (!m_pfnCreateObject) return nullptr;
    // A CException thrown while constructing becomes a null result, so callers need only one
    // check.
    try {
        return m_pfnCreateObject();
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
}

// A class counts as derived from itself, since the walk starts at this.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

// ---- allocation -----------------------------------------------------------

void* CObject::operator new(size_t nSize) {
    // malloc(0) may return null, which would look like exhausted memory, so one byte is asked for.
    void* p = std::malloc(nSize ? nSize : 1);
    if (!p) AfxThrowMemoryException();
    return p;
}

void* CObject::operator new(size_t nSize, LPCSTR, int) { return operator new(nSize); }

void CObject::operator delete(void* p) { std::free(p); }

// Runs when a constructor throws after the matching three-argument new.
void CObject::operator delete(void* p, LPCSTR, int) { std::free(p); }

// ---- exceptions -----------------------------------------------------------

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError) *lpszError = 0;
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    TCHAR text[256];
    if (GetErrorMessage(text, 256)) return AfxMessageBox(text, nType);
    if (nMessageID) return AfxMessageBox(nMessageID, nType);
    return AfxMessageBox(AfxLoadPrompt(AFX_IDP_NO_ERROR_AVAILABLE, TRUE), nType);
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || !nMaxError) return FALSE;
    CString text = AfxLoadPrompt(AFX_IDS_MEMORY_EXCEPTION, TRUE);
    // lstrcpyn cuts to fit and terminates: nMaxError 5 keeps 4 characters.
    lstrcpyn(lpszError, text, static_cast<int>(nMaxError));
    return !text.IsEmpty();
}

void AfxThrowMemoryException() {
    // Static: there may be no memory for a new exception object.
    static CMemoryException s_memoryException(FALSE);
    throw &s_memoryException;
}
