// The document/view half in process: a template with a document, a frame
// with a status bar and a scroll view, worked through commands and
// messages as the program's menu and keys would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "afxadv.h"
#include "afxext.h"
#include "modal_script.h"
#include "temp_files.h"
#include "test_resources.h"
#include "test_text.h"

using zorvtest::AnswerFileDialog;
using zorvtest::AnswerMessageBox;
using zorvtest::MessageBoxSeen;
using zorvtest::ModalScript;
using zorvtest::PumpMessages;

namespace {

// Shared trail of the command handlers and destructors below, in the order they ran. SetUp clears
// it, and a test that looks at it clears it again first, so that entry 0 comes from the step under
// test and not from start-up.
std::vector<std::string> g_log;

// The framework creates the documents from the runtime class given to the template, so the tests
// cannot hand values to an instance. Counts and the failure switch are therefore static, and SetUp
// has to reset them because they outlive each test.
class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    static int s_live, s_newCount, s_deleteContents;
    static bool s_failNew;
    CTestDoc() { ++s_live; }
    ~CTestDoc() override {
        --s_live;
        g_log.push_back("~doc");
    }
    // The base class step runs first, and a failure there is not counted. The count goes up before
    // s_failNew is looked at, so a forced failure still shows in s_newCount that the step was
    // reached.
    BOOL OnNewDocument() override {
        if (!CDocument::OnNewDocument()) return FALSE;
        ++s_newCount;
        return !s_failNew;
    }
    // Counts the calls, so that a test can tell that the open document was emptied for reuse
    // without keeping real contents in it.
    void DeleteContents() override { ++s_deleteContents; }
    // Stores and loads nothing, which is why a saved file is expected to have a size of 0 bytes
    // and why an empty file can be opened.
    void Serialize(CArchive&) override {}

protected:
    afx_msg void OnDocCmd() { g_log.push_back("doc"); }
    afx_msg void OnShared() { g_log.push_back("doc:shared"); }
    DECLARE_MESSAGE_MAP()
};
int CTestDoc::s_live, CTestDoc::s_newCount, CTestDoc::s_deleteContents;
bool CTestDoc::s_failNew;
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
ON_COMMAND(ID_TEST_DOCCMD, &CTestDoc::OnDocCmd)
ON_COMMAND(ID_TEST_SHAREDCMD, &CTestDoc::OnShared)
END_MESSAGE_MAP()

class CTestView : public CScrollView {
    DECLARE_DYNCREATE(CTestView)
public:
    static int s_live;
    // Viewport origin of the DC at the last OnDraw. It is the negated scroll position: scrolled to
    // (100, 40) it reads (-100, -40).
    CPoint m_drawOrigin;
    int m_draws = 0;
    CTestView() { ++s_live; }
    ~CTestView() override {
        --s_live;
        g_log.push_back("~view");
    }
    // Draws nothing and notes only that it was called and with which origin. The origin has been
    // set on the DC before this call, so the value shows what the scroll view prepared for
    // painting.
    void OnDraw(CDC* pDC) override {
        ++m_draws;
        m_drawOrigin = pDC->GetViewportOrg();
    }

protected:
    afx_msg void OnViewCmd() { g_log.push_back("view"); }
    afx_msg void OnShared() { g_log.push_back("view:shared"); }
    DECLARE_MESSAGE_MAP()
};
int CTestView::s_live;
IMPLEMENT_DYNCREATE(CTestView, CScrollView)
BEGIN_MESSAGE_MAP(CTestView, CScrollView)
ON_COMMAND(ID_TEST_VIEWCMD, &CTestView::OnViewCmd)
ON_COMMAND(ID_TEST_SHAREDCMD, &CTestView::OnShared)
END_MESSAGE_MAP()

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// Logs "frame:shared" for ID_TEST_DOCCMD as well as for ID_TEST_SHAREDCMD. That entry would appear
// if a command went past the document or the view, which are expected to take these IDs first.
class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
public:
    static int s_live;
    // While set, OnCreate returns -1, which makes the creation of the frame window fail.
    static bool s_failCreate;
    CStatusBar m_wndStatusBar;
    CTestFrame() { ++s_live; }
    ~CTestFrame() override {
        --s_live;
        g_log.push_back("~frame");
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        // The base class creates its part first, and the forced failure comes after it. The
        // failure thus hits a half-built frame, whose cleanup the live counts then check.
        if (CFrameWnd::OnCreate(lpcs) == -1 || s_failCreate) return -1;
        if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)) return -1;
        // The count must match the entries of kIndicators: pane 0 is the separator that takes the
        // remaining width, panes 1 to 3 are the CAPS, NUM and SCRL indicators.
        if (!m_wndStatusBar.SetIndicators(kIndicators, 4)) return -1;
        return 0;
    }
    afx_msg void OnFrameCmd() { g_log.push_back("frame"); }
    afx_msg void OnShared() { g_log.push_back("frame:shared"); }
    DECLARE_MESSAGE_MAP()
};
int CTestFrame::s_live;
bool CTestFrame::s_failCreate;
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_TEST_FRAMECMD, &CTestFrame::OnFrameCmd)
ON_COMMAND(ID_TEST_DOCCMD, &CTestFrame::OnShared)
ON_COMMAND(ID_TEST_SHAREDCMD, &CTestFrame::OnShared)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
protected:
    afx_msg void OnAppCmd() { g_log.push_back("app"); }
    afx_msg void OnShared() { g_log.push_back("app:shared"); }
    DECLARE_MESSAGE_MAP()
};
// Apart from ID_TEST_APPCMD, the test commands listed here are also handled by the view, the
// document or the frame. The application is last on the route, so an "app:shared" entry means that
// an earlier handler was passed over.
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
ON_COMMAND(ID_TEST_APPCMD, &CTestApp::OnAppCmd)
ON_COMMAND(ID_TEST_FRAMECMD, &CTestApp::OnShared)
ON_COMMAND(ID_TEST_DOCCMD, &CTestApp::OnShared)
ON_COMMAND(ID_TEST_SHAREDCMD, &CTestApp::OnShared)
END_MESSAGE_MAP()

class DocView : public ::testing::Test {
protected:
    void SetUp() override {
        // Static counters and switches keep their values from one test to the next. A test that
        // sets s_failNew or s_failCreate does not set it back and relies on this reset.
        CTestDoc::s_live = CTestDoc::s_newCount = CTestDoc::s_deleteContents = 0;
        CTestDoc::s_failNew = false;
        CTestView::s_live = CTestFrame::s_live = 0;
        CTestFrame::s_failCreate = false;
        g_log.clear();
        // The application object has to exist before AfxWinInit, which initialises the framework
        // around the current application. The template goes in last, since New and Open both
        // create their document through it.
        m_app = new CTestApp;
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(nullptr), nullptr, const_cast<LPTSTR>(_T("")), SW_SHOW));
        m_app->AddDocTemplate(new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(CTestDoc),
                                                     RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView)));
    }
    void TearDown() override {
        // The main window is null after a start-up that failed and after a test that closed the
        // frame itself, so there may be nothing to destroy.
        if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
        PumpMessages();
        delete m_app;
        // Checked after the window is destroyed, the messages are pumped and the application is
        // deleted. An object still alive here has leaked, so each test in this fixture checks
        // ownership too.
        EXPECT_EQ(0, CTestDoc::s_live);
        EXPECT_EQ(0, CTestView::s_live);
        EXPECT_EQ(0, CTestFrame::s_live);
    }
    // New as the program does at start-up; the frame, view and document.
    void StartUp() {
        // A command line info without parsed parameters asks for a new, empty document, so this
        // takes the same way as a start of the program without arguments.
        CCommandLineInfo info;
        // A failing ASSERT in this helper returns from the helper alone. Callers therefore wrap it
        // in ASSERT_NO_FATAL_FAILURE, as they would otherwise go on with null pointers.
        ASSERT_TRUE(m_app->ProcessShellCommand(info));
        m_frame = dynamic_cast<CTestFrame*>(m_app->m_pMainWnd);
        ASSERT_NE(nullptr, m_frame);
        m_view = dynamic_cast<CTestView*>(m_frame->GetActiveView());
        ASSERT_NE(nullptr, m_view);
        m_doc = dynamic_cast<CTestDoc*>(m_view->GetDocument());
        ASSERT_NE(nullptr, m_doc);
        PumpMessages();
    }
    CString Caption() const {
        CString text;
        m_frame->GetWindowText(text);
        return text;
    }
    // The fixture owns the application and deletes it in TearDown. The three pointers below it are
    // borrowed: they stay null in tests that do not call StartUp, and they dangle once the frame
    // has been closed.
    CTestApp* m_app = nullptr;
    CTestFrame* m_frame = nullptr;
    CTestView* m_view = nullptr;
    CTestDoc* m_doc = nullptr;
};

TEST_F(DocView, StartUpCreatesDocumentFrameAndView) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    EXPECT_EQ(1, CTestDoc::s_newCount);
    EXPECT_EQ(CString(_T("Untitled")), m_doc->GetTitle());
    EXPECT_EQ(CString(_T("Untitled - FrameTest")), Caption());
    EXPECT_TRUE(m_frame->IsWindowVisible());
    EXPECT_EQ(m_frame, m_view->GetParentFrame());
    POSITION pos = m_doc->GetFirstViewPosition();
    EXPECT_EQ(m_view, m_doc->GetNextView(pos));
    // GetNextView moves the position on, so null after one step proves that the document has
    // exactly one view.
    EXPECT_EQ(nullptr, pos);
    EXPECT_NE(nullptr, m_frame->m_hAccelTable);
    EXPECT_NE(nullptr, ::GetMenu(m_frame->m_hWnd));
    // The view has the framework's view class, the frame its frame class.
    EXPECT_TRUE(::GetClassLong(m_view->m_hWnd, GCL_STYLE) & CS_HREDRAW);
    EXPECT_FALSE(::GetClassLong(m_frame->m_hWnd, GCL_STYLE) & CS_HREDRAW);
    // The frame finds its main pane by this ID when it lays out its client area. With another ID
    // the view would not be sized to the space that the bars leave.
    EXPECT_EQ(AFX_IDW_PANE_FIRST, m_view->GetDlgCtrlID());
}

struct RouteCase {
    const char* id;
    // The same ID is sent twice, once in the form of a menu item and once in that of an
    // accelerator. Both must end at the same handler.
    UINT nID;
    const char* handler;  // "" when nothing handles it
};

TEST_F(DocView, CommandsRouteViewDocumentFrameApplication) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    // Who handles what: view {VIEW, SHARED}; document {DOC, SHARED};
    // frame {FRAME, DOC, SHARED}; application {APP, FRAME, DOC, SHARED}.
    const RouteCase cases[] = {
        {"view only", ID_TEST_VIEWCMD, "view"},
        {"view before document, frame and app", ID_TEST_SHAREDCMD, "view:shared"},
        {"document before frame and app", ID_TEST_DOCCMD, "doc"},
        {"frame before app", ID_TEST_FRAMECMD, "frame"},
        {"app last", ID_TEST_APPCMD, "app"},
        {"nobody", 32899, ""},
    };
    for (const RouteCase& c : cases) {
        g_log.clear();
        // The high word of wParam is 0 for a menu item and 1 for an accelerator, and lParam 0
        // means that no control sent the command. SendMessage returns after the handler has run,
        // so the log can be read at once.
        m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(c.nID, 0), 0);  // as a menu item
        EXPECT_EQ(c.handler, g_log.empty() ? std::string() : g_log[0]) << c.id;
        // The comparison above looks at the first entry only. This limit catches a command that
        // goes on to a second handler after the first has taken it.
        EXPECT_LE(g_log.size(), 1u) << c.id;
        g_log.clear();
        m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(c.nID, 1), 0);  // as an accelerator
        EXPECT_EQ(c.handler, g_log.empty() ? std::string() : g_log[0]) << c.id << " (accelerator)";
    }
}

TEST_F(DocView, NewReusesTheDocument) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    int contentsBefore = CTestDoc::s_deleteContents;
    // A title other than the default, so that "Untitled" further down has to come from the New
    // command.
    m_doc->SetTitle(_T("renamed"));
    m_frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    // One step from StartUp and one from this command. The unchanged live count and pointers below
    // show that the step ran on the same document object and that no second one was made.
    EXPECT_EQ(2, CTestDoc::s_newCount);
    EXPECT_GT(CTestDoc::s_deleteContents, contentsBefore);
    EXPECT_EQ(1, CTestDoc::s_live);
    EXPECT_EQ(m_frame, m_app->m_pMainWnd);
    EXPECT_EQ(m_view, m_frame->GetActiveView());
    EXPECT_EQ(m_doc, m_view->GetDocument());
    EXPECT_EQ(CString(_T("Untitled")), m_doc->GetTitle());
    EXPECT_EQ(CString(_T("Untitled - FrameTest")), Caption());
    // A failing new-document step on the open document keeps everything.
    CTestDoc::s_failNew = true;
    m_frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    // The count goes from 2 to 3 although the command fails, which proves that it got as far as
    // OnNewDocument and was refused there.
    EXPECT_EQ(3, CTestDoc::s_newCount);
    EXPECT_EQ(1, CTestDoc::s_live);
    EXPECT_EQ(m_frame, m_app->m_pMainWnd);
    EXPECT_TRUE(::IsWindow(m_view->m_hWnd));
}

// Unlike a failing New on an open document, there is nothing to fall back to here, so frame, view
// and document all have to go. The objects are counted before TearDown, which would otherwise hide
// a late cleanup.
TEST_F(DocView, FailedNewAtStartUpDestroysEverything) {
    CTestDoc::s_failNew = true;
    CCommandLineInfo info;
    EXPECT_FALSE(m_app->ProcessShellCommand(info));
    // Shows that the failure came from the document's own step and not from an earlier one, such
    // as the creation of the frame.
    EXPECT_EQ(1, CTestDoc::s_newCount);
    EXPECT_EQ(nullptr, m_app->m_pMainWnd);
    EXPECT_EQ(0, CTestDoc::s_live);
    EXPECT_EQ(0, CTestView::s_live);
    EXPECT_EQ(0, CTestFrame::s_live);
}

TEST_F(DocView, FrameThatCannotBeCreatedIsReported) {
    CTestFrame::s_failCreate = true;
    MessageBoxSeen box;
    ModalScript script;
    script.Then("the message box", AnswerMessageBox(&box));
    // Has to be started before the call that brings up the box. The box is modal, so
    // ProcessShellCommand does not return until it is answered, and nothing after that call could
    // do so.
    script.Start();
    CCommandLineInfo info;
    EXPECT_FALSE(m_app->ProcessShellCommand(info));
    EXPECT_EQ("", script.Problems());  // one message box, no other
    EXPECT_EQ("Failed to create empty document.", box.text);
    EXPECT_EQ("FrameworkTests", box.caption);  // the application title
    // The frame is created before the new-document step, so a frame that fails must leave that
    // step unreached.
    EXPECT_EQ(0, CTestDoc::s_newCount);
    EXPECT_EQ(0, CTestDoc::s_live);
    EXPECT_EQ(0, CTestView::s_live);
    EXPECT_EQ(0, CTestFrame::s_live);
}

TEST_F(DocView, CloseDestroysFrameViewThenDocument) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    g_log.clear();
    m_frame->SendMessage(WM_CLOSE);
    // The document has to outlive its view and its frame. StartUp's entries are cleared first, so
    // the whole log can be compared and not just its order.
    const std::vector<std::string> expected = {"~view", "~frame", "~doc"};
    EXPECT_EQ(expected, g_log);
    EXPECT_EQ(nullptr, m_app->m_pMainWnd);
    MSG msg;
    // The filter lets only WM_QUIT through, and PM_REMOVE takes it off the queue, where it could
    // otherwise end the message loop of a later test on this thread.
    EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // Run ends
}

TEST_F(DocView, SaveOfUntitledDocumentWritesEmptyFileAndRenames) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    const CString path = TempPath(_T("zorv_fw_saved"));
    ::DeleteFile(path);
    // Sets up the recent file list with room for 4 names. The test reads entry 0 of that list
    // after the save, so the list has to exist by then.
    m_app->LoadStdProfileSettings(4);
    {
        // The inner block ends this script before the second save, which runs under a script of
        // its own.
        ModalScript script;
        script.Then("the Save As dialog", AnswerFileDialog(Ansi(path)));
        script.Start();
        m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);  // untitled: Save As dialog
        EXPECT_EQ("", script.Problems());
    }
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // The file was deleted at the start, so its existence now proves that the save created it and
    // that it is not left over from an earlier run.
    ASSERT_TRUE(::GetFileAttributesEx(path, GetFileExInfoStandard, &data)) << Ansi(path);
    EXPECT_EQ(0u, data.nFileSizeLow);
    EXPECT_EQ(CString(_T("zorv_fw_saved")), m_doc->GetTitle());
    EXPECT_EQ(0, m_doc->GetPathName().CompareNoCase(path)) << Ansi(m_doc->GetPathName());
    EXPECT_EQ(CString(_T("zorv_fw_saved - FrameTest")), Caption());
    EXPECT_EQ(0, (*m_app->m_pRecentFileList)[0].CompareNoCase(path)) << Ansi((*m_app->m_pRecentFileList)[0]);

    // Saved again under its path: no dialog, the file is rewritten (empty).
    HANDLE h = ::CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // Five bytes go in so that a size of 0 after the next save can only come from rewriting. The
    // handle was opened without sharing and has to be closed before the document can open the
    // file.
    DWORD written = 0;
    ::WriteFile(h, "stale", 5, &written, nullptr);
    ::CloseHandle(h);
    {
        ModalScript noDialog;  // no steps: a dialog that comes is unexpected
        noDialog.Start();
        m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
        EXPECT_EQ("", noDialog.Problems());
    }
    ASSERT_TRUE(::GetFileAttributesEx(path, GetFileExInfoStandard, &data));
    EXPECT_EQ(0u, data.nFileSizeLow);

    // Open of that file: renamed after it, nothing read, no new-document step.
    m_doc->SetTitle(_T("Untitled"));
    // Taken just before the open, so the comparison does not depend on how many new-document steps
    // the test has gone through so far.
    int newBefore = CTestDoc::s_newCount;
    // The same document object comes back, so m_doc stays valid. The title was set back to
    // "Untitled" just before, so the file name has to come from this open.
    EXPECT_EQ(m_doc, m_app->OpenDocumentFile(path));
    EXPECT_EQ(CString(_T("zorv_fw_saved")), m_doc->GetTitle());
    EXPECT_EQ(newBefore, CTestDoc::s_newCount);
    ::DeleteFile(path);
}

TEST_F(DocView, AcceleratorKeyInTheViewBecomesTheCommand) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    BYTE saved[256], keys[256];
    ::GetKeyboardState(saved);
    struct {
        const char* id;
        bool ctrl;
        // The count is the running total, not the change per case. StartUp gives 1, N alone leaves
        // it at 1, and Ctrl+N brings it to 2, so the order of the cases matters.
        int expectedNew;
    } cases[] = {{"N alone: no accelerator", false, 1}, {"Ctrl+N: ID_FILE_NEW", true, 2}};
    for (const auto& c : cases) {
        memcpy(keys, saved, sizeof(keys));
        // The high bit marks a key as held down. The key is set to 0 in the other case, because
        // the saved state could already have it down.
        keys[VK_CONTROL] = c.ctrl ? 0x80 : 0;
        ::SetKeyboardState(keys);
        // The key goes to the view; the loop lets the frame translate it.
        ASSERT_TRUE(::PostMessage(m_view->m_hWnd, WM_KEYDOWN, 'N', 0x00310001));
        // Accelerators are translated in the message loop before a message is dispatched. The key
        // is therefore posted and fetched through the application's own PumpMessage; a sent
        // message would go straight to the view and skip that step.
        ASSERT_TRUE(m_app->PumpMessage()) << c.id;
        PumpMessages();
        EXPECT_EQ(c.expectedNew, CTestDoc::s_newCount) << c.id;
    }
    ::SetKeyboardState(saved);
}

struct DocStringCase {
    CDocTemplate::DocStringIndex index;
    LPCTSTR expected;
    // The expected return value of GetDocString. A field that is not there gives FALSE and must
    // also clear the string.
    BOOL found;
};

TEST_F(DocView, DocumentStringFields) {
    const DocStringCase cases[] = {
        {CDocTemplate::windowTitle, _T("FrameTest"), TRUE},
        {CDocTemplate::docName, _T("Untitled"), TRUE},
        {CDocTemplate::fileNewName, _T("FrameTest"), TRUE},
        {CDocTemplate::filterName, _T(""), FALSE},
        {CDocTemplate::filterExt, _T(""), FALSE},
        {CDocTemplate::regFileTypeId, _T("FrameTest.Document"), TRUE},
        {CDocTemplate::regFileTypeName, _T("FrameTest.Document"), TRUE},
    };
    // The application's one template, found as a program walks them.
    POSITION pos = m_app->GetFirstDocTemplatePosition();
    CDocTemplate* pTemplate = m_app->GetNextDocTemplate(pos);
    ASSERT_NE(nullptr, pTemplate);
    // The position is null after one step, so the application has a single template.
    EXPECT_EQ(nullptr, pos);
    for (const DocStringCase& c : cases) {
        // Starts with a text that no case expects. A call that leaves the string alone when the
        // field is missing is then noticed.
        CString field(_T("sentinel"));
        EXPECT_EQ(c.found, pTemplate->GetDocString(field, c.index)) << c.index;
        EXPECT_EQ(CString(c.expected), field) << c.index;
    }
}

TEST_F(DocView, OpenFromTheCommandLine) {
    const CString path = TempPath(_T("zorv_fw_opened.bin"));
    CreateEmptyFile(path);
    CCommandLineInfo info;
    // FALSE says that the parameter is not a switch, TRUE that it is the last one. The path is
    // then taken as the file to open, which replaces the default request for a new document.
    info.ParseParam(path, FALSE, TRUE);
    ASSERT_TRUE(m_app->ProcessShellCommand(info));
    // StartUp is not used here, since it would create an untitled document first. The fixture's
    // pointers are null, so the objects are fetched locally.
    auto* frame = dynamic_cast<CTestFrame*>(m_app->m_pMainWnd);
    ASSERT_NE(nullptr, frame);
    CDocument* doc = frame->GetActiveDocument();
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(CString(_T("zorv_fw_opened.bin")), doc->GetTitle());
    EXPECT_EQ(0, CTestDoc::s_newCount);  // no new-document step
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_EQ(CString(_T("zorv_fw_opened.bin - FrameTest")), caption);
    ::DeleteFile(path);
}

TEST_F(DocView, OpenOfMissingFileIsReportedAndEndsStartUp) {
    CCommandLineInfo info;
    info.ParseParam(_T("Z:\\no\\such\\file.bin"), FALSE, TRUE);
    MessageBoxSeen box;
    ModalScript script;
    script.Then("the message box", AnswerMessageBox(&box));
    script.Start();
    EXPECT_FALSE(m_app->ProcessShellCommand(info));
    EXPECT_EQ("", script.Problems());  // one message box, no other
    // Looks for the file name alone, so the test does not depend on the wording around it.
    // TearDown checks that no document, view or frame is left.
    EXPECT_NE(std::string::npos, box.text.find("file.bin")) << box.text;
    EXPECT_EQ(nullptr, m_app->m_pMainWnd);
}

TEST_F(DocView, FileOpenCommandAsksAndRenamesTheDocument) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    const CString path = TempPath(_T("zorv_fw_chosen.bin"));
    CreateEmptyFile(path);
    int newBefore = CTestDoc::s_newCount;
    // The dialog runs its modal loop inside the SendMessage below, so its answer has to be
    // scripted beforehand.
    ModalScript script;
    script.Then("the Open dialog", AnswerFileDialog(Ansi(path)));
    script.Start();
    m_frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    EXPECT_EQ("", script.Problems());
    EXPECT_EQ(CString(_T("zorv_fw_chosen.bin")), m_doc->GetTitle());
    EXPECT_EQ(newBefore, CTestDoc::s_newCount);
    // The open document is reused for the chosen file, and the view stays attached to it.
    EXPECT_EQ(m_doc, m_view->GetDocument());
    ::DeleteFile(path);
}

// ---- scroll view ---------------------------------------------------------

struct ScrollSizeCase {
    const char* id;
    CSize total, page, line;
    CSize expectPage, expectLine;
};

// A zero stands for "use the default", separately for each axis: a page is a tenth of the total, a
// line a tenth of the page, both rounded down. So 720 x 576 gives pages of 72 x 57 and lines of 7
// x 5. In the last case page (0, 50) becomes (72, 50), and line (3, 0) becomes (3, 5), as 50 / 10
// is 5.
TEST_F(DocView, ScrollSizesDefaultToTenthsOfTotalAndPage) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    const ScrollSizeCase cases[] = {
        {"PAL frame", CSize(720, 576), CScrollView::sizeDefault, CScrollView::sizeDefault, CSize(72, 57),
         CSize(7, 5)},
        {"1080p", CSize(1920, 1080), CScrollView::sizeDefault, CScrollView::sizeDefault, CSize(192, 108),
         CSize(19, 10)},
        {"tiny", CSize(5, 9), CScrollView::sizeDefault, CScrollView::sizeDefault, CSize(0, 0), CSize(0, 0)},
        {"page given", CSize(720, 576), CSize(100, 50), CScrollView::sizeDefault, CSize(100, 50),
         CSize(10, 5)},
        {"one axis given", CSize(720, 576), CSize(0, 50), CSize(3, 0), CSize(72, 50), CSize(3, 5)},
    };
    for (const ScrollSizeCase& c : cases) {
        // In MM_TEXT a logical unit is one pixel, so the device sizes read back can be compared
        // directly with those passed in.
        m_view->SetScrollSizes(MM_TEXT, c.total, c.page, c.line);
        int mode = 0;
        CSize total, page, line;
        m_view->GetDeviceScrollSizes(mode, total, page, line);
        EXPECT_EQ(MM_TEXT, mode) << c.id;
        EXPECT_EQ(c.total, total) << c.id;
        EXPECT_EQ(c.expectPage, page) << c.id << " page " << page.cx << "x" << page.cy;
        EXPECT_EQ(c.expectLine, line) << c.id << " line " << line.cx << "x" << line.cy;
    }
}

// Sizes the view so that its client area without scroll bars is w x h.
void SetViewClientSize(CWnd* pView, int w, int h) {
    // Scroll bar styles are left out of the calculation, so the window size depends on w and h and
    // not on bars that are showing now. Bars that appear afterwards take their space out of this
    // area.
    CRect rc(0, 0, w, h);
    ::AdjustWindowRectEx(&rc, pView->GetStyle() & ~(WS_HSCROLL | WS_VSCROLL), FALSE, pView->GetExStyle());
    // The view gets its size message during this call and adapts its bars then, so callers can
    // read style and client area right after it.
    pView->SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

struct BarCase {
    const char* id;
    int w, h;
    bool horizontal, vertical;
};

TEST_F(DocView, ScrollBarsFollowTheClientSize) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    m_view->SetScrollSizes(MM_TEXT, CSize(720, 576));
    // A vertical bar costs width and a horizontal one height. At 720 x 575 the missing line brings
    // the vertical bar, which leaves 720 - cxBar for a width of 720 and so brings the horizontal
    // one. At 720 + cxBar + 10 there are still 730 pixels left, and one bar is enough.
    const int cxBar = ::GetSystemMetrics(SM_CXVSCROLL), cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
    const BarCase cases[] = {
        {"smaller both ways", 400, 300, true, true},
        {"larger", 800, 700, false, false},
        {"exact fit", 720, 576, false, false},
        {"one line short: the vertical bar forces the horizontal", 720, 575, true, true},
        {"only too low", 720 + cxBar + 10, 500, false, true},
        {"only too narrow", 600, 576 + cyBar + 10, true, false},
        {"larger again", 1000, 900, false, false},
    };
    // The cases share one view, so they also cover bars going away and coming back, not just each
    // size by itself.
    for (const BarCase& c : cases) {
        SetViewClientSize(m_view, c.w, c.h);
        DWORD style = m_view->GetStyle();
        EXPECT_EQ(c.horizontal, (style & WS_HSCROLL) != 0) << c.id;
        EXPECT_EQ(c.vertical, (style & WS_VSCROLL) != 0) << c.id;
        CRect client;
        m_view->GetClientRect(&client);
        EXPECT_EQ(c.w - (c.vertical ? cxBar : 0), client.Width()) << c.id;
        EXPECT_EQ(c.h - (c.horizontal ? cyBar : 0), client.Height()) << c.id;
        if (c.vertical) {
            SCROLLINFO si = {};
            si.cbSize = sizeof(si);
            si.fMask = SIF_ALL;
            ASSERT_TRUE(::GetScrollInfo(m_view->m_hWnd, SB_VERT, &si)) << c.id;
            // The range runs from 0 to total - 1, here 576 - 1. With the client height as page
            // size, the thumb stops at 576 minus the client height, where the last line is at the
            // bottom.
            EXPECT_EQ(575, si.nMax) << c.id;
            EXPECT_EQ(static_cast<UINT>(client.Height()), si.nPage) << c.id;
        }
        // Without bars the user could not scroll back, so no offset may be left over from a
        // smaller size.
        if (!c.horizontal && !c.vertical) {
            EXPECT_EQ(CPoint(0, 0), m_view->GetScrollPosition()) << c.id;
        }
    }
}

struct ScrollStep {
    const char* id;
    UINT message;
    WPARAM wParam;
    CPoint expected;
};

TEST_F(DocView, LinePageThumbAndWheelScrolling) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    m_view->SetScrollSizes(MM_TEXT, CSize(720, 576));
    SetViewClientSize(m_view, 400, 300);
    CRect client;
    m_view->GetClientRect(&client);
    // The bars have already been taken out of the client area here, so these are the furthest
    // positions that can be reached.
    const int maxX = 720 - client.Width(), maxY = 576 - client.Height();
    UINT lines = 3;
    ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // One wheel notch scrolls by the number of lines set in the system, each 5 pixels high. With 3
    // lines that is 15, so "wheel down" goes from 40 to 55.
    const int wheel = static_cast<int>(lines) * 5;
    const ScrollStep steps[] = {
        {"page down", WM_VSCROLL, SB_PAGEDOWN, CPoint(0, 57)},
        {"line down", WM_VSCROLL, SB_LINEDOWN, CPoint(0, 62)},
        {"line right", WM_HSCROLL, SB_LINEDOWN, CPoint(7, 62)},
        {"page right", WM_HSCROLL, SB_PAGEDOWN, CPoint(79, 62)},
        {"line up", WM_VSCROLL, SB_LINEUP, CPoint(79, 57)},
        {"thumb to 100", WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), CPoint(100, 57)},
        {"thumb to 40", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), CPoint(100, 40)},
        {"wheel down", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
         CPoint(100, 40 + wheel)},
        {"wheel up", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), CPoint(100, 40)},
        {"bottom", WM_VSCROLL, SB_BOTTOM, CPoint(100, maxY)},
        {"past the end", WM_VSCROLL, SB_LINEDOWN, CPoint(100, maxY)},
        {"right end", WM_HSCROLL, SB_BOTTOM, CPoint(maxX, maxY)},
        {"top", WM_VSCROLL, SB_TOP, CPoint(maxX, 0)},
        {"before the start", WM_VSCROLL, SB_LINEUP, CPoint(maxX, 0)},
        {"left end", WM_HSCROLL, SB_TOP, CPoint(0, 0)},
        {"back to 100,40 (h)", WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), CPoint(100, 0)},
        {"back to 100,40 (v)", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), CPoint(100, 40)},
    };
    for (const ScrollStep& s : steps) {
        // The horizontal steps use the SB_LINEDOWN, SB_PAGEDOWN, SB_TOP and SB_BOTTOM codes too,
        // since they have the same values as their left and right counterparts. The thumb position
        // travels in the high word of wParam.
        m_view->SendMessage(s.message, s.wParam, 0);
        CPoint pos = m_view->GetScrollPosition();
        EXPECT_EQ(s.expected, pos) << s.id << ": " << pos.x << "," << pos.y;
    }
    // Painting draws with the viewport origin at minus the scroll position.
    m_view->Invalidate();
    int draws = m_view->m_draws;
    // Paints at once instead of waiting for the message loop, so exactly one more draw is
    // expected. This works because the view has just been invalidated; without an update region
    // nothing would be painted.
    m_view->UpdateWindow();
    EXPECT_EQ(draws + 1, m_view->m_draws);
    EXPECT_EQ(CPoint(-100, -40), m_view->m_drawOrigin);
    // A larger window takes the bars and the scroll position away.
    SetViewClientSize(m_view, 900, 700);
    EXPECT_EQ(CPoint(0, 0), m_view->GetScrollPosition());
    CClientDC dc(m_view);
    // Called directly, as the check needs just the origin that a DC gets and no painting.
    m_view->OnPrepareDC(&dc);
    EXPECT_EQ(CPoint(0, 0), dc.GetViewportOrg());
}

// ---- frame layout, status bar and menus ---------------------------------

TEST_F(DocView, StatusBarPanesAndLockIndicators) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    CStatusBar& bar = m_frame->m_wndStatusBar;
    ASSERT_EQ(4, bar.GetCount());
    EXPECT_EQ(CString(_T("Ready")), bar.GetPaneText(0));  // after the start-up message
    // Layout: the bar at the bottom, the view over the rest.
    CRect frameClient, barRect, viewRect;
    m_frame->GetClientRect(&frameClient);
    bar.GetWindowRect(&barRect);
    // Window rectangles come in screen coordinates. Both are converted to the frame's client area
    // so that they can be compared with each other and with frameClient.
    m_frame->ScreenToClient(&barRect);
    m_view->GetWindowRect(&viewRect);
    m_frame->ScreenToClient(&viewRect);
    EXPECT_EQ(frameClient.bottom, barRect.bottom);
    EXPECT_EQ(frameClient.Width(), barRect.Width());
    EXPECT_GT(barRect.Height(), 0);
    EXPECT_EQ(CRect(0, 0, frameClient.Width(), barRect.top), viewRect);
    // Widths: every indicator as wide as its text (plus margins); pane 0 the rest.
    CClientDC dc(&bar);
    // The text has to be measured in the font that the bar draws with; a fresh DC has another one
    // selected, and the widths would not match.
    HGDIOBJ oldFont = dc.SelectObject(bar.GetFont() ? bar.GetFont() : ::GetStockObject(DEFAULT_GUI_FONT));
    LPCTSTR texts[] = {_T(""), _T("CAP"), _T("NUM"), _T("SCRL")};
    int sum = 0;
    // Starts at 1 because pane 0 has no width of its own to compare with a text. The sum of the
    // others is needed for it below.
    for (int i = 1; i < 4; ++i) {
        CRect pane;
        bar.GetItemRect(i, &pane);
        int textWidth = dc.GetTextExtent(texts[i], lstrlen(texts[i])).cx;
        EXPECT_GE(pane.Width(), textWidth) << Ansi(texts[i]);
        EXPECT_LE(pane.Width(), textWidth + 16) << Ansi(texts[i]);
        sum += pane.Width();
    }
    dc.SelectObject(oldFont);
    CRect pane0;
    bar.GetItemRect(0, &pane0);
    // Pane 0 gets what the indicators leave. The tolerance of 6 pixels allows for space in the bar
    // that belongs to no pane.
    EXPECT_NEAR(barRect.Width() - sum, pane0.Width(), 6);

    // Lock keys: each pane shows its text only while its key is on.
    BYTE saved[256], keys[256];
    ::GetKeyboardState(saved);
    struct {
        const char* id;
        BYTE caps, num, scroll;
    } states[] = {
        {"caps", 1, 0, 0}, {"num", 0, 1, 0}, {"scroll", 0, 0, 1}, {"all", 1, 1, 1}, {"none", 0, 0, 0}};
    for (const auto& s : states) {
        memcpy(keys, saved, sizeof(keys));
        // The low bit of a key's state says that the key is toggled on, so 1 stands for a lit lock
        // key. The high bit, used for Ctrl in the accelerator test, would mean held down.
        keys[VK_CAPITAL] = s.caps;
        keys[VK_NUMLOCK] = s.num;
        keys[VK_SCROLL] = s.scroll;
        ::SetKeyboardState(keys);
        // The indicators are refreshed in idle time. No message loop runs here, so the first idle
        // step is made by hand.
        m_app->OnIdle(0);
        EXPECT_EQ(CString(s.caps ? _T("CAP") : _T("")), bar.GetPaneText(1)) << s.id;
        EXPECT_EQ(CString(s.num ? _T("NUM") : _T("")), bar.GetPaneText(2)) << s.id;
        EXPECT_EQ(CString(s.scroll ? _T("SCRL") : _T("")), bar.GetPaneText(3)) << s.id;
    }
    ::SetKeyboardState(saved);
}

struct PromptCase {
    const char* id;
    UINT item;
    UINT flags;
    bool sysMenu;
    LPCTSTR expected;
};

TEST_F(DocView, HighlightedMenuItemPromptInPaneZero) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    HMENU hMenu = ::GetMenu(m_frame->m_hWnd);
    HMENU hSys = ::GetSystemMenu(m_frame->m_hWnd, FALSE);
    // The cases run on one after the other in the same pane. Each blank prompt follows a row with
    // a text, so it shows that the old prompt was cleared and not just left as it was.
    const PromptCase cases[] = {
        {"File, Exit", ID_APP_EXIT, MF_STRING | MF_HILITE, false,
         _T("Quit the application; prompts to save documents")},
        {"item without a string", ID_TEST_NOPROMPT, MF_STRING | MF_HILITE, false, _T("")},
        {"item with a string", ID_TEST_VIEWCMD, MF_STRING | MF_HILITE, false, _T("Run the view's command")},
        {"popup", 0, MF_POPUP | MF_HILITE, false, _T("")},
        {"system Close", SC_CLOSE, MF_STRING | MF_HILITE | MF_SYSMENU, true,
         _T("Close the active window and prompts to save the documents")},
        {"menu closed", 0, 0xFFFF, false, _T("Ready")},
    };
    for (const PromptCase& c : cases) {
        // Flags of 0xFFFF together with a null menu are how Windows reports that a menu has
        // closed.
        HMENU lParam = c.flags == 0xFFFF ? nullptr : (c.sysMenu ? hSys : hMenu);
        m_frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(c.item, c.flags), reinterpret_cast<LPARAM>(lParam));
        EXPECT_EQ(CString(c.expected), m_frame->m_wndStatusBar.GetPaneText(0)) << c.id;
    }
    // The last case above left "Ready" in the pane. Highlighting Exit again puts its prompt there,
    // so that the check below shows what WM_EXITMENULOOP does.
    m_frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_APP_EXIT, MF_STRING | MF_HILITE),
                         reinterpret_cast<LPARAM>(hMenu));
    m_frame->SendMessage(WM_EXITMENULOOP, FALSE, 0);
    EXPECT_EQ(CString(_T("Ready")), m_frame->m_wndStatusBar.GetPaneText(0));
}

TEST_F(DocView, ViewStatusBarTogglesBarAndCheckMark) {
    ASSERT_NO_FATAL_FAILURE(StartUp());
    HMENU hMenu = ::GetMenu(m_frame->m_hWnd);
    HMENU hView = ::GetSubMenu(hMenu, 2);
    HMENU hTest = ::GetSubMenu(hMenu, 1);
    CRect client;
    m_frame->GetClientRect(&client);
    // Two rounds, so the bar is toggled both ways and ends as it began. The checks compare with
    // the state before each command and do not assume which one comes first.
    for (int round = 0; round < 2; ++round) {
        bool visibleBefore = m_frame->m_wndStatusBar.IsVisible() != FALSE;
        m_frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
        bool visible = m_frame->m_wndStatusBar.IsVisible() != FALSE;
        EXPECT_NE(visibleBefore, visible) << round;
        // Check marks are brought up to date when a popup is about to open, so the message is sent
        // by hand before the state is read. The 2 is the position of this popup in the menu bar,
        // and FALSE says that it is not the system menu.
        m_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hView), MAKELPARAM(2, FALSE));
        UINT state = ::GetMenuState(hView, ID_VIEW_STATUS_BAR, MF_BYCOMMAND);
        EXPECT_EQ(visible, (state & MF_CHECKED) != 0) << round;
        CRect viewRect;
        m_view->GetWindowRect(&viewRect);
        CRect barRect;
        m_frame->m_wndStatusBar.GetWindowRect(&barRect);
        // The view must take over the height of a hidden bar and give it back when the bar
        // returns.
        EXPECT_EQ(client.Height() - (visible ? barRect.Height() : 0), viewRect.Height()) << round;
    }
    // Items with a handler are enabled, items without one greyed.
    m_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hTest), MAKELPARAM(1, FALSE));
    EXPECT_FALSE(::GetMenuState(hTest, ID_TEST_VIEWCMD, MF_BYCOMMAND) & MF_GRAYED);
    // This ID is in none of the four message maps above, so no object on the command route can
    // handle it.
    EXPECT_TRUE(::GetMenuState(hTest, ID_TEST_NOPROMPT, MF_BYCOMMAND) & MF_GRAYED);
}

}  // namespace
