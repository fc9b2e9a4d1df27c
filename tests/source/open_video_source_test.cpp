// OpenVideoSource on the simulated library: the channel call for each input,
// each failure with its message, and the balance of boards and channels,
// checked against the library's call trace.
#include <gtest/gtest.h>

#include "open_video_source.h"
#include "modal_script.h"
#include "sim_fixture.h"
#include "source_resource.h"

using simtest::CountLines;
using simtest::FindLine;
using simtest::Joined;
using simtest::SimTest;
using zorvtest::AnswerMessageBox;
using zorvtest::ChooseRow;
using zorvtest::MessageBoxSeen;
using zorvtest::ModalScript;
using zorvtest::PostClick;
using zorvtest::WhenVisible;

namespace {

// Being non-null is all that matters here: the trace checks look for "set", and no test in this
// group starts a channel, so no surface is expected.
void ZORV_CALL IgnoreSurface(ZORV_VIDEO_CALLBACK_INFO*) {}

// Stands in for a viewer: holds the library pair, the channel and a
// CloseVideoChannel that stops and deletes it.
struct Viewer {
    Viewer() { ZorvInitialize(); }
    // The channel has to go before ZorvTerminate, so a channel the test left open is closed here
    // and does not count as a leak.
    ~Viewer() {
        CloseVideoChannel();
        ZorvTerminate();
    }
    void CloseVideoChannel() {
        // Counted before the null check, so a close request with no channel open still shows.
        // Tests read the count while the viewer is alive, because the destructor adds one more.
        ++closeCalls;
        if (channel) {
            ZorvStopVideoChannel(channel);
            ZorvDeleteVideoChannel(channel);
            // Clearing the handle makes a second call harmless. After a failed open this runs
            // twice, from the code under test and from the destructor, yet the trace must show one
            // delete.
            channel = nullptr;
        }
    }
    ZORV_CHANNEL channel = nullptr;
    int closeCalls = 0;
    // Filled through applyResolution, which MakeVariant sets for the Document variant only; it
    // stays empty for Dialog.
    std::vector<ZORV_RESOLUTION> resolutions;
};

enum class Variant { Dialog, Document };

// A window that owns the dialog variant's message boxes.
struct OwnerWindow {
    // STATIC is a system window class, so nothing needs registering, and without WS_VISIBLE the
    // window stays hidden. Only its handle is of use, as an owner to compare with.
    OwnerWindow() {
        hwnd = CreateWindowExA(0, "STATIC", "viewer", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    }
    ~OwnerWindow() { DestroyWindow(hwnd); }
    HWND hwnd;
};

// Builds the options that tell the two callers apart: message box owner, caption of a registration
// failure, and whether the resolution is read. The lambdas hold the viewer by reference, so the
// options must not outlive it.
OpenVideoSourceOptions MakeVariant(Variant kind, Viewer& viewer, HWND owner) {
    OpenVideoSourceOptions v;
    v.callback = IgnoreSurface;
    v.context = &viewer;
    v.closeVideoChannel = [&viewer] { viewer.CloseVideoChannel(); };
    if (kind == Variant::Dialog) {
        v.messageOwner = owner;
        v.registerFailureCaption = "Error : Could not register callback";
    } else {
        // The owner argument is deliberately ignored here, so a test can pass a real window and
        // still expect a box without an owner.
        v.messageOwner = nullptr;
        v.registerFailureCaption = "Error : Could not register video channel callback";
        v.applyResolution = [&viewer](const ZORV_RESOLUTION& r) { viewer.resolutions.push_back(r); };
    }
    return v;
}

// Picks input row (and standard row when >= 0) in the source dialog and OKs.
ModalScript::Step Choose(int inputRow, int standardRow) {
    // The rows are captured by value because the step runs later, when the dialog appears, after
    // Choose has returned.
    return WhenVisible("Select a Video Source", [=](HWND dlg) {
        ChooseRow(dlg, IDC_INPUT_COMBO, inputRow);
        if (standardRow >= 0) ChooseRow(dlg, IDC_STANDARD_COMBO, standardRow);
        PostClick(dlg, IDOK);
    });
}

// ---- success for every input ----

struct InputCase {
    const char* id;
    // Serves both as the row picked in the dialog and as the input number expected in the trace,
    // so the list order must match the library's numbering.
    int input;
    // A row in the list, not the library's value: row 7 must come out as standard 256 in the
    // traced call, and an untouched list as 0.
    int standardRow;  // -1: left at NONE
    const char* channelLine;
};

// GoogleTest finds this overload by argument type; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.id; }

// The fixture has the same name as the function under test, which is why the tests call the
// function as ::OpenVideoSource.
class OpenVideoSource : public SimTest {};
class OpenEachInput : public SimTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(OpenEachInput, CreatesTheChannelReleasesTheBoardAndRegisters) {
    const InputCase& c = GetParam();
    Settings({});
    bool opened = false;
    {
        // The inner scope ends the viewer before the trace is read, so the LEAK and MISUSE counts
        // below also cover its teardown.
        Viewer viewer;
        ModalScript script;
        script.Then("the source dialog", Choose(c.input, c.standardRow));
        // The script must be running before the call below, which does not return until the dialog
        // has been answered.
        script.Start();
        opened = ::OpenVideoSource(&viewer.channel, MakeVariant(Variant::Dialog, viewer, nullptr));
        EXPECT_EQ(script.Problems(), "") << c.id;
        EXPECT_TRUE(opened) << c.id;
        EXPECT_NE(viewer.channel, nullptr) << c.id;
        EXPECT_EQ(viewer.closeCalls, 0) << c.id;
    }
    auto trace = TraceLines();
    // Enumeration opened B1; the procedure's own board is B2.
    int created = FindLine(trace, c.channelLine);
    // The checks that follow are offsets from this index, so a missing line has to end the test
    // here.
    ASSERT_GE(created, 0) << c.id << ": no " << c.channelLine << "\n" << Joined(trace);
    // Neighbouring positions prove the order and that no other traced call comes between. With the
    // channel created at index 5, the board must be created at 4 and released at 6, and the
    // callback registered at 7.
    EXPECT_EQ(FindLine(trace, "ZorvCreateBoard(0) = 0 -> B2"), created - 1) << c.id << "\n" << Joined(trace);
    EXPECT_EQ(FindLine(trace, "ZorvDeleteBoard(B2) = 0"), created + 1) << c.id << "\n" << Joined(trace);
    EXPECT_EQ(FindLine(trace, "ZorvRegisterVideoChannelCallback(C1, set, set) = 0"), created + 2)
        << c.id << "\n"
        << Joined(trace);
    EXPECT_EQ(CountLines(trace, "ZorvDeleteBoard(B2)"), 1) << c.id;
    // The two creation calls are summed, so trying one kind of channel and then the other would
    // fail too.
    EXPECT_EQ(CountLines(trace, "ZorvCreateSdVideoChannel") + CountLines(trace, "ZorvCreateVideoChannel"), 1)
        << c.id << "\n"
        << Joined(trace);
    EXPECT_EQ(CountLines(trace, "ZorvStartVideoChannel"), 0) << c.id << ": the channel stays idle";
    EXPECT_EQ(CountLines(trace, "LEAK"), 0) << c.id << "\n" << Joined(trace);
    EXPECT_EQ(CountLines(trace, "MISUSE"), 0) << c.id << "\n" << Joined(trace);
}

// Inputs 0 to 4 must use the plain creation call; 5 and 6 must use the SD call, which takes the
// chosen standard as an extra argument after the input.
INSTANTIATE_TEST_SUITE_P(
    Source, OpenEachInput,
    ::testing::Values(
        InputCase{"hdmi", 0, -1, "ZorvCreateVideoChannel(B2, 0, 0, 0, -1) = 0 -> C1"},
        InputCase{"dvi_d", 1, -1, "ZorvCreateVideoChannel(B2, 1, 0, 0, -1) = 0 -> C1"},
        InputCase{"ypbpr", 2, -1, "ZorvCreateVideoChannel(B2, 2, 0, 0, -1) = 0 -> C1"},
        InputCase{"dvi_a", 3, -1, "ZorvCreateVideoChannel(B2, 3, 0, 0, -1) = 0 -> C1"},
        InputCase{"hd_sdi", 4, -1, "ZorvCreateVideoChannel(B2, 4, 0, 0, -1) = 0 -> C1"},
        InputCase{"composite_ntsc_m", 5, 1, "ZorvCreateSdVideoChannel(B2, 5, 1, 0, 0, -1) = 0 -> C1"},
        InputCase{"composite_none", 5, -1, "ZorvCreateSdVideoChannel(B2, 5, 0, 0, 0, -1) = 0 -> C1"},
        InputCase{"s_video_pal_i", 6, 7, "ZorvCreateSdVideoChannel(B2, 6, 256, 0, 0, -1) = 0 -> C1"}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.id); });

// ---- the document variant's resolution step ----

TEST_F(OpenVideoSource, DocumentVariantReadsTheResolutionBeforeRegistering) {
    // The signal is put on input 3, the same input the script picks below, so the size reported
    // can only be the one set here.
    Settings({{"VIDEO", "3:1024x768@60/yuyv"}});
    {
        Viewer viewer;
        ModalScript script;
        script.Then("the source dialog", Choose(3, -1));
        script.Start();
        EXPECT_TRUE(::OpenVideoSource(&viewer.channel, MakeVariant(Variant::Document, viewer, nullptr)));
        EXPECT_EQ(script.Problems(), "");
        // An assertion rather than an expectation, since the next lines index the first element.
        ASSERT_EQ(viewer.resolutions.size(), 1u);
        EXPECT_EQ(viewer.resolutions[0].width, 1024);
        EXPECT_EQ(viewer.resolutions[0].height, 768);
    }
    auto trace = TraceLines();
    int released = FindLine(trace, "ZorvDeleteBoard(B2) = 0");
    EXPECT_EQ(FindLine(trace, "ZorvGetVideoChannelResolution(C1) = 0 -> 1024x768"), released + 1)
        << Joined(trace);
    EXPECT_EQ(FindLine(trace, "ZorvRegisterVideoChannelCallback(C1, set, set) = 0"), released + 2)
        << Joined(trace);
}

// ---- giving up ----

struct FailureCase {
    const char* id;
    Variant variant;
    // Written as FUNCTION=STATUS, or FUNCTION#N=STATUS to fail the Nth call: "ZorvCreateBoard#3=9"
    // lets the two enumeration calls through and fails the third with 9.
    const char* fail;  // ZORV_SIM_FAIL
    // Must repeat the number at the end of `fail`, as the message text is compared with the
    // description of this status.
    int status;        // the injected status
    // The input decides which creation call is made, so it must lead to the one named in `fail`:
    // row 4 for the plain call, row 5 for the SD one.
    int inputRow, standardRow;
    const char* caption;
    // False only when creating the board is the step that fails; then there is no B2, and no
    // delete of it may appear.
    bool boardCreated;
    bool channelCreated;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.id; }

class OpenFailure : public SimTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OpenFailure, ReportsTheStepReleasesEverythingAndGivesUp) {
    const FailureCase& c = GetParam();
    Settings({{"FAIL", c.fail}});
    MessageBoxSeen box;
    HWND expectedOwner = nullptr;
    {
        OwnerWindow ownerWindow;
        // The handle is kept because the owner window is destroyed before the comparison below,
        // which uses only its value.
        expectedOwner = c.variant == Variant::Dialog ? ownerWindow.hwnd : nullptr;
        Viewer viewer;
        ModalScript script;
        script.Then("the source dialog", Choose(c.inputRow, c.standardRow));
        script.Then("the message box", AnswerMessageBox(&box, c.caption));
        script.Start();
        bool opened = ::OpenVideoSource(&viewer.channel, MakeVariant(c.variant, viewer, ownerWindow.hwnd));
        EXPECT_EQ(script.Problems(), "") << c.id;
        EXPECT_FALSE(opened) << c.id;
        EXPECT_EQ(viewer.channel, nullptr) << c.id;
        // Every failure must ask the caller to close exactly once, even when no channel was
        // created yet.
        EXPECT_EQ(viewer.closeCalls, 1) << c.id;
    }
    auto trace = TraceLines();
    EXPECT_EQ(box.caption, c.caption) << c.id;
    EXPECT_EQ(box.owner, expectedOwner) << c.id;
    EXPECT_TRUE(box.okOnly) << c.id;
    EXPECT_EQ(CountLines(trace, "ZorvDeleteBoard(B2)"), c.boardCreated ? 1 : 0) << c.id << "\n"
                                                                                << Joined(trace);
    if (c.channelCreated) {
        int stop = FindLine(trace, "ZorvStopVideoChannel(C1)");
        int del = FindLine(trace, "ZorvDeleteVideoChannel(C1)");
        EXPECT_GE(stop, 0) << c.id << "\n" << Joined(trace);
        // As `stop` was found, this also proves that the delete is there, and that it comes after
        // the stop.
        EXPECT_GT(del, stop) << c.id << "\n" << Joined(trace);
        EXPECT_EQ(CountLines(trace, "ZorvDeleteVideoChannel(C1)"), 1) << c.id;
    } else {
        EXPECT_EQ(CountLines(trace, "ZorvStopVideoChannel"), 0) << c.id << "\n" << Joined(trace);
    }
    EXPECT_EQ(CountLines(trace, "LEAK"), 0) << c.id << "\n" << Joined(trace);
    EXPECT_EQ(CountLines(trace, "MISUSE"), 0) << c.id << "\n" << Joined(trace);
    // Last, since it is a library call of its own.
    EXPECT_EQ(box.text, ZORV_STATUS_DESCRIPTION(c.status)) << c.id;
}

// One case for each step that can fail. Registration has two because its caption differs by
// variant, and the resolution step exists only for Document.
INSTANTIATE_TEST_SUITE_P(
    Source, OpenFailure,
    ::testing::Values(
        // Enumeration made calls 1 (board 0) and 2 (board 1, none there).
        FailureCase{"create_board", Variant::Dialog, "ZorvCreateBoard#3=9", 9, 0, -1,
                    "Error : Could not create board", false, false},
        FailureCase{"create_channel", Variant::Document, "ZorvCreateVideoChannel=8", 8, 4, -1,
                    "Error : Could not create video channel", true, false},
        FailureCase{"create_sd_channel", Variant::Dialog, "ZorvCreateSdVideoChannel=6", 6, 5, 8,
                    "Error : Could not create video channel", true, false},
        FailureCase{"resolution", Variant::Document, "ZorvGetVideoChannelResolution=11", 11, 0, -1,
                    "Error : Could not retrieve video channel resolution", true, true},
        FailureCase{"register_dialog", Variant::Dialog, "ZorvRegisterVideoChannelCallback=10", 10, 1, -1,
                    "Error : Could not register callback", true, true},
        FailureCase{"register_document", Variant::Document, "ZorvRegisterVideoChannelCallback=12345", 12345,
                    6, 3, "Error : Could not register video channel callback", true, true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.id); });

// ---- cancelling: no message, nothing opened ----

TEST_F(OpenVideoSource, CancelShowsNoMessageAndOpensNothing) {
    Settings({});
    {
        Viewer viewer;
        ModalScript script;
        script.Then("the source dialog",
                    WhenVisible("Select a Video Source", [](HWND dlg) { PostClick(dlg, IDCANCEL); }));
        script.Start();
        EXPECT_FALSE(::OpenVideoSource(&viewer.channel, MakeVariant(Variant::Dialog, viewer, nullptr)));
        // A message box would have been met by the script after its last step.
        EXPECT_EQ(script.Problems(), "");
        // Cancelling also goes through the caller's close function once, although there is no
        // channel to close.
        EXPECT_EQ(viewer.closeCalls, 1);
        EXPECT_EQ(viewer.channel, nullptr);
    }
    auto trace = TraceLines();
    // A third call would be the procedure opening its own board, which must not happen after a
    // cancel.
    EXPECT_EQ(CountLines(trace, "ZorvCreateBoard("), 2) << Joined(trace);  // the enumeration only
    EXPECT_EQ(CountLines(trace, "ZorvCreateVideoChannel"), 0) << Joined(trace);
}

}  // namespace
