// afx_object.h: run-time class information and the root of the class tree.
//   CRuntimeClass - name, size, base and factory of a class
//   CObject       - root class: run-time class query, IsKindOf, Serialize
// Macros: DECLARE_DYNAMIC, IMPLEMENT_DYNAMIC, DECLARE_DYNCREATE,
//         IMPLEMENT_DYNCREATE, RUNTIME_CLASS.
#ifndef ZORV_FRAMEWORK_AFX_OBJECT_H
#define ZORV_FRAMEWORK_AFX_OBJECT_H

#include <windows.h>

class CObject;
class CArchive;

// An opaque place in a list (views of a document, documents of a template).
struct __POSITION {};
typedef __POSITION* POSITION;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;               // the class's own name, e.g. "CDialog"
  int m_nObjectSize;                    // sizeof the class
  UINT m_wSchema;                       // 0xFFFF: not serialisable
  CObject* (*m_pfnCreateObject)();      // factory; null without DECLARE_DYNCREATE
  const CRuntimeClass* m_pBaseClass;    // null for CObject

  // A new object of the class, or null when the class has no factory or the
  // allocation failed.
  CObject* CreateObject() const;
  // TRUE when this class is `pBaseClass` or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) \
  (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                 \
 public:                                            \
  static const CRuntimeClass class##class_name;     \
  CRuntimeClass* GetRuntimeClass() const override;

// DECLARE_DYNAMIC plus a factory, so templates can create the class.
#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)            \
  const CRuntimeClass class_name::class##class_name = {                           \
      #class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, pfnNew,          \
      RUNTIME_CLASS(base_class_name)};                                            \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

// The factory uses nothrow new: a failed allocation gives null, never an
// exception through a window procedure.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                  \
  CObject* class_name::CreateObject() { return new (std::nothrow) class_name; } \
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

  static const CRuntimeClass classCObject;
};

#include <new>  // std::nothrow for IMPLEMENT_DYNCREATE

#endif  // ZORV_FRAMEWORK_AFX_OBJECT_H
