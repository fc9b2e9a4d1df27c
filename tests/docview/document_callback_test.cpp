// document_callback_test.cpp - the capture document's VideoCallback in process:
// what it stores, when it drops a surface, and which window it invalidates.
//
// The callback runs on the capture library's thread.  It reaches the view only
// through the window handle the view registers while its window exists, so a
// surface arriving while the view is being destroyed (or before it exists) is
// dropped without touching any window.
#include "stdafx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "latest_frame_store.h"
#include "zorvDocumentViewDoc.h"

namespace {

struct DocumentDeleter {
    void operator()(CzorvDocumentViewDoc* pDoc) const { delete pDoc; }
};
using DocumentPtr = std::unique_ptr<CzorvDocumentViewDoc, DocumentDeleter>;

DocumentPtr NewDocument() {
    CObject* object = CzorvDocumentViewDoc::CreateObject();
    return DocumentPtr(static_cast<CzorvDocumentViewDoc*>(object));
}

// A YUYV surface of 8x2 pixels whose bytes all carry `fill`.
struct Surface {
    explicit Surface(uint8_t fill, uint64_t timestamp) : bytes(8 * 2 * 2, fill) {
        std::memset(&info, 0, sizeof info);
        info.surface.planes[0] = bytes.data();
        info.surface.sizes[0] = static_cast<int32_t>(bytes.size());
        info.surface.width = 8;
        info.surface.height = 2;
        info.surface.pitches[0] = 16;
        info.surface.timestamp = timestamp;
        info.surface.format = ZORV_FORMAT_YUYV;
    }
    std::vector<uint8_t> bytes;
    ZORV_VIDEO_CALLBACK_INFO info;
};

// A plain window standing in for the view, with nothing to repaint yet.
class ViewWindow {
public:
    ViewWindow() {
        m_hWnd = CreateWindowExA(0, "STATIC", "view", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        UpdateWindow(m_hWnd);
        ValidateRect(m_hWnd, nullptr);
    }
    ~ViewWindow() { DestroyWindow(m_hWnd); }
    HWND Handle() const { return m_hWnd; }
    bool Invalidated() const { return GetUpdateRect(m_hWnd, nullptr, FALSE) != FALSE; }

private:
    HWND m_hWnd;
};

TEST(DocumentCallback, ConstructionLeavesTheStoreEmptyWithAMutex) {
    DocumentPtr doc = NewDocument();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->m_channel, nullptr);
    EXPECT_EQ(doc->m_latestSurface.planes[0], nullptr);
    EXPECT_EQ(doc->m_latestSurface.planes[1], nullptr);
    EXPECT_EQ(doc->m_latestSurface.planes[2], nullptr);
    EXPECT_NE(doc->m_hFrameMutex, nullptr);
}

// A surface without a context reaches no document: one that exists, with
// its view registered, keeps its store empty and its view untouched, and
// the library's bytes stay as they were.
TEST(DocumentCallback, NullContextDoesNothing) {
    DocumentPtr doc = NewDocument();
    ViewWindow view;
    doc->SetViewWindow(view.Handle());
    Surface surface(0x40, 1);
    surface.info.context = nullptr;
    const std::vector<uint8_t> before = surface.bytes;

    CzorvDocumentViewDoc::VideoCallback(&surface.info);

    EXPECT_EQ(doc->m_latestSurface.planes[0], nullptr);
    EXPECT_FALSE(view.Invalidated());
    EXPECT_EQ(surface.bytes, before);
}

// id, view window registered, mutex held by another thread, surface stored, view invalidated
struct CallbackCase {
    const char* id;
    bool viewRegistered;
    bool mutexBusy;
    bool stored;
    bool invalidated;
};

const CallbackCase kCases[] = {
    {"view-registered", true, false, true, true},
    {"no-view-window", false, false, false, false},
    {"store-busy", true, true, false, false},
};

// Holds the frame mutex on a thread of its own (a mutex belongs to a thread)
// until told to let go, as a paint in progress would.
struct MutexHolder {
    HANDLE mutex, held, release;
};

DWORD WINAPI HoldMutex(LPVOID parameter) {
    auto* holder = static_cast<MutexHolder*>(parameter);
    WaitForSingleObject(holder->mutex, INFINITE);
    SetEvent(holder->held);
    WaitForSingleObject(holder->release, INFINITE);
    ReleaseMutex(holder->mutex);
    return 0;
}

class DocumentCallbackCases : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(DocumentCallbackCases, StoresAndInvalidatesOnlyWhenItMay) {
    const CallbackCase& c = GetParam();
    DocumentPtr doc = NewDocument();
    ViewWindow view;
    if (c.viewRegistered) doc->SetViewWindow(view.Handle());

    Surface surface(0x5A, 77);
    surface.info.context = doc.get();
    HANDLE holder = nullptr;
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    MutexHolder args{doc->m_hFrameMutex, held, release};
    if (c.mutexBusy) {
        holder = CreateThread(nullptr, 0, HoldMutex, &args, 0, nullptr);
        WaitForSingleObject(held, INFINITE);
    }

    CzorvDocumentViewDoc::VideoCallback(&surface.info);

    if (holder) {
        SetEvent(release);
        WaitForSingleObject(holder, INFINITE);
        CloseHandle(holder);
    }
    CloseHandle(held);
    CloseHandle(release);

    const ZORV_SURFACE& store = doc->m_latestSurface;
    EXPECT_EQ(store.planes[0] != nullptr, c.stored) << c.id;
    if (c.stored) {
        EXPECT_NE(store.planes[0], surface.info.surface.planes[0])
            << c.id << ": the store keeps its own copy";
        EXPECT_EQ(std::memcmp(store.planes[0], surface.bytes.data(), surface.bytes.size()), 0) << c.id;
        EXPECT_EQ(store.timestamp, 77u) << c.id;
    }
    EXPECT_EQ(view.Invalidated(), c.invalidated) << c.id;
}

INSTANTIATE_TEST_SUITE_P(Table, DocumentCallbackCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CallbackCase>& info) {
                             std::string name = info.param.id;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

// The view forgets its window when it is destroyed; surfaces after that are
// dropped, and the store keeps the last one stored before.
TEST(DocumentCallback, SurfacesAfterTheViewWindowWentAreDropped) {
    DocumentPtr doc = NewDocument();
    ViewWindow view;
    doc->SetViewWindow(view.Handle());
    Surface first(0x11, 1);
    first.info.context = doc.get();
    CzorvDocumentViewDoc::VideoCallback(&first.info);
    void* buffer = doc->m_latestSurface.planes[0];
    ASSERT_NE(buffer, nullptr);

    doc->SetViewWindow(nullptr);
    ValidateRect(view.Handle(), nullptr);
    Surface late(0x22, 2);
    late.info.context = doc.get();
    CzorvDocumentViewDoc::VideoCallback(&late.info);

    EXPECT_EQ(doc->m_latestSurface.planes[0], buffer);
    EXPECT_EQ(doc->m_latestSurface.timestamp, 1u);
    EXPECT_EQ(static_cast<uint8_t*>(buffer)[0], 0x11);
    EXPECT_FALSE(view.Invalidated());
}

TEST(DocumentCallback, CloseVideoChannelEmptiesTheStore) {
    DocumentPtr doc = NewDocument();
    ViewWindow view;
    doc->SetViewWindow(view.Handle());
    Surface surface(0x33, 5);
    surface.info.context = doc.get();
    CzorvDocumentViewDoc::VideoCallback(&surface.info);
    ASSERT_NE(doc->m_latestSurface.planes[0], nullptr);

    doc->CloseVideoChannel();
    EXPECT_EQ(doc->m_channel, nullptr);
    EXPECT_EQ(doc->m_latestSurface.planes[0], nullptr);
    EXPECT_EQ(doc->m_latestSurface.planes[1], nullptr);
    EXPECT_EQ(doc->m_latestSurface.planes[2], nullptr);
}

}  // namespace
