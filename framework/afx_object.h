// afx_object.h: run-time class information and the root of the class tree.
//   CRuntimeClass - name, size, base and factory of a class
//   CObject       - root class: run-time class query, IsKindOf, Serialize,
//                   and the class's own operator new (see below)
//   CException, CSimpleException, CMemoryException - thrown as pointers
// Functions: AfxThrowMemoryException.
// Macros: DEBUG_NEW.
//
// CObject declares operator new and placement new of its own, as the real
// framework does.  They hide the global forms, so `new (std::nothrow)
// CSomething` does not compile; a failed `new CSomething` throws a
// CMemoryException*, which the catcher ends with Delete().
// Macros: DECLARE_DYNAMIC, IMPLEMENT_DYNAMIC, DECLARE_DYNCREATE,
//         IMPLEMENT_DYNCREATE, RUNTIME_CLASS.
#ifndef ZORV_FRAMEWORK_AFX_OBJECT_H
#define ZORV_FRAMEWORK_AFX_OBJECT_H

#include "afx_platform.h"

class CObject;
class CArchive;

// An opaque place in a list (views of a document, documents of a template).
struct __POSITION {};
typedef __POSITION* POSITION;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;             // the class's own name, e.g. "CDialog"
    int m_nObjectSize;                  // sizeof the class
    UINT m_wSchema;                     // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();    // factory; null without DECLARE_DYNCREATE
    const CRuntimeClass* m_pBaseClass;  // null for CObject

    // A new object of the class, or null when the class has no factory or the
    // allocation failed.
    CObject* CreateObject() const;
    // TRUE when this class is `pBaseClass` or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)               \
public:                                           \
    static const CRuntimeClass class##class_name; \
    CRuntimeClass* GetRuntimeClass() const override;

// DECLARE_DYNAMIC plus a factory, so templates can create the class.
#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                                     \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                         0xFFFF, pfnNew, RUNTIME_CLASS(base_class_name)};   \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

// The factory throws CMemoryException* when the allocation fails;
// CRuntimeClass::CreateObject turns that into null.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)           \
    CObject* class_name::CreateObject() { return new class_name; } \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)

class CObject {
public:
    // Construction
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    // Attributes
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    BOOL IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

    // Overridables
    virtual void Serialize(CArchive& ar);

    // Allocation: the global heap; failure throws CMemoryException*.
    static void* operator new(size_t nSize);
    static void* operator new(size_t, void* p) { return p; }
    static void* operator new(size_t nSize, LPCSTR lpszFileName, int nLine);  // DEBUG_NEW
    static void operator delete(void* p);
    static void operator delete(void*, void*) {}
    static void operator delete(void* p, LPCSTR lpszFileName, int nLine);

    static const CRuntimeClass classCObject;
};

// `new` that records where an object was allocated, in debug builds.
#ifdef _DEBUG
#define DEBUG_NEW new (__FILE__, __LINE__)
#else
#define DEBUG_NEW new
#endif

class CException : public CObject {
    DECLARE_DYNAMIC(CException)

public:
    // Construction: bAutoDelete FALSE for an object that Delete must not free
    // (a static one).
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}

    // Operations
    // Ends the exception after it was caught: frees it unless it is static.
    void Delete();
    // The error text; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
    // Shows the error text in the framework's message box.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

protected:
    BOOL m_bAutoDelete;
};

class CSimpleException : public CException {
    DECLARE_DYNAMIC(CSimpleException)

public:
    explicit CSimpleException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
};

class CMemoryException : public CSimpleException {
    DECLARE_DYNAMIC(CMemoryException)

public:
    explicit CMemoryException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}
    // "Out of memory."
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;
};

// Throws the framework's one static CMemoryException.
[[noreturn]] void AfxThrowMemoryException();

#endif  // ZORV_FRAMEWORK_AFX_OBJECT_H
