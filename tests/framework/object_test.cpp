// Run-time classes and CObject: names, bases and factories; CObject's
// operator new throwing the framework's CMemoryException* when memory runs
// out, and the message that exception's ReportError shows.
#include <gtest/gtest.h>

#include <cstdint>

#include "afxwin.h"
#include "modal_script.h"

using zorvtest::AnswerMessageBox;
using zorvtest::MessageBoxSeen;
using zorvtest::ModalScript;

namespace {

class CBaseObject : public CCmdTarget {
    DECLARE_DYNCREATE(CBaseObject)
};
IMPLEMENT_DYNCREATE(CBaseObject, CCmdTarget)

class CDerivedObject : public CBaseObject {
    DECLARE_DYNAMIC(CDerivedObject)
};
IMPLEMENT_DYNAMIC(CDerivedObject, CBaseObject)

TEST(RuntimeClass, NamesBasesAndFactories) {
    EXPECT_STREQ("CDerivedObject", RUNTIME_CLASS(CDerivedObject)->m_lpszClassName);
    EXPECT_TRUE(RUNTIME_CLASS(CDerivedObject)->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_TRUE(RUNTIME_CLASS(CDerivedObject)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(RUNTIME_CLASS(CBaseObject)->IsDerivedFrom(RUNTIME_CLASS(CDerivedObject)));
    EXPECT_FALSE(RUNTIME_CLASS(CDialog)->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)));
    // DECLARE_DYNAMIC has no factory; DECLARE_DYNCREATE has one.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CDerivedObject)->CreateObject());
    CObject* created = RUNTIME_CLASS(CBaseObject)->CreateObject();
    ASSERT_NE(nullptr, created);
    EXPECT_STREQ("CBaseObject", created->GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(created->IsKindOf(RUNTIME_CLASS(CDerivedObject)));
    delete created;
    CDerivedObject derived;
    EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(CBaseObject)));
}

// More bytes than a 32-bit process without /LARGEADDRESSAWARE has room for.
constexpr size_t kNoRoom = SIZE_MAX - 64;

// An object larger than the free address space of such a process.
class CHugeObject : public CObject {
    DECLARE_DYNCREATE(CHugeObject)
    char m_bytes[0x7FFFFF00];
};
IMPLEMENT_DYNCREATE(CHugeObject, CObject)

struct AllocationCase {
    const char* id;
    void* (*allocate)();
};

TEST(ObjectAllocation, FailureThrowsTheFrameworksMemoryException) {
    const AllocationCase cases[] = {
        {"operator new", [] { return CObject::operator new(kNoRoom); }},
        {"the DEBUG_NEW form", [] { return CObject::operator new(kNoRoom, __FILE__, __LINE__); }},
        {"new of a huge object", [] { return static_cast<void*>(new CHugeObject); }},
    };
    for (const AllocationCase& c : cases) {
        void* allocated = nullptr;
        CException* caught = nullptr;
        try {
            allocated = c.allocate();
        } catch (CException* e) {
            caught = e;
        }
        EXPECT_EQ(nullptr, allocated) << c.id;
        ASSERT_NE(nullptr, caught) << c.id << ": nothing thrown";
        EXPECT_TRUE(caught->IsKindOf(RUNTIME_CLASS(CMemoryException))) << c.id;
        TCHAR text[64] = {};
        EXPECT_TRUE(caught->GetErrorMessage(text, 64)) << c.id;
        EXPECT_STREQ(_T("Out of memory."), text) << c.id;
        caught->Delete();  // the static exception: not freed, thrown again next time
    }
    // The factory of a class turns the failure into null.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CHugeObject)->CreateObject());
}

TEST(ObjectAllocation, ReportErrorShowsOutOfMemory) {
    CWinApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW));
    MessageBoxSeen box;
    ModalScript script;
    script.Then("the message box", AnswerMessageBox(&box));
    script.Start();
    int answer = 0;
    try {
        CObject::operator new(kNoRoom);
    } catch (CException* e) {
        answer = e->ReportError();
        e->Delete();
    }
    EXPECT_EQ("", script.Failure());
    EXPECT_TRUE(script.Unexpected().empty()) << "unexpected " << script.Unexpected().front();
    EXPECT_EQ(IDOK, answer);
    EXPECT_EQ("Out of memory.", box.text);
    EXPECT_EQ("FrameworkTests", box.caption);  // the application's title
    EXPECT_TRUE(box.okOnly);
    EXPECT_EQ(::LoadIcon(nullptr, IDI_EXCLAMATION), box.icon);
}

}  // namespace
