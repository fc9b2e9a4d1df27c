// The "Select a Video Source" dialog on the simulated library: its rows,
// states, results and the library calls of the board enumeration.
#include <gtest/gtest.h>

#include "source_selection_dialog.h"
#include "dialog_template.h"
#include "modal_script.h"
#include "sim_fixture.h"

using simtest::CountLines;
using simtest::Joined;
using simtest::SimTest;
using zorvtest::AnswerMessageBox;
using zorvtest::ChooseRow;
using zorvtest::ComboRows;
using zorvtest::MessageBoxSeen;
using zorvtest::ModalScript;
using zorvtest::PostClick;
using zorvtest::WhenVisible;

namespace {

// The scripts find the dialog by this title, and the no-board cases also compare it with the
// caption of the message box's owner.
const char kCaption[] = "Select a Video Source";
using Rows = std::vector<std::pair<std::string, long>>;

// Each entry pairs the row text with its item data. For the inputs the data equals the row index,
// so choosing row 5 is expected to give input 5.
const Rows kInputRows = {{"HDMI", 0},   {"DVI-D", 1},     {"YPbPr", 2},  {"DVI-A", 3},
                         {"HD-SDI", 4}, {"COMPOSITE", 5}, {"S-VIDEO", 6}};
// Here item data and row index part ways after row 2: row 3 carries 16 and row 8 carries 512.
// Tests choose by row but expect the data value in the result.
const Rows kStandardRows = {{"NONE", 0},   {"NTSC-M", 1},  {"NTSC-J", 2},  {"PAL-B", 16},  {"PAL-D", 32},
                            {"PAL-G", 64}, {"PAL-H", 128}, {"PAL-I", 256}, {"PAL-M", 512}, {"PAL-N", 1024}};

// Copies of the dialog's members, because the dialog object itself is gone once RunDialog returns.
struct Results {
    INT_PTR modal;
    int32_t board, input, standard;
};

// Runs the dialog with the script working it; fails the case when the
// script did not finish or met an unexpected window.
Results RunDialog(ModalScript& script) {
    CSourceSelectionDlg dlg;
    // DoModal does not return until the dialog ends, so the script has to be running before it is
    // called.
    script.Start();
    INT_PTR modal = dlg.DoModal();
    // EXPECT rather than ASSERT: a fatal assertion returns without a value and does not compile in
    // a function that returns Results.
    EXPECT_EQ(script.Problems(), "");
    return {modal, dlg.m_boardIndex, dlg.m_input, dlg.m_standard};
}

// ---- rows and initial state, one case per board set ----

struct BoardRowsCase {
    // Becomes the last part of the test name, so it may hold only letters, digits and underscores.
    const char* id;
    const char* boards;
    // Expected texts in board order. The position doubles as the expected item data, and the size
    // as the number of boards the trace must show opened.
    std::vector<std::string> rows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would print the parameter as raw bytes.
void PrintTo(const BoardRowsCase& c, std::ostream* os) { *os << c.id; }

class SourceSelection : public SimTest {};
class BoardRows : public SimTest, public ::testing::WithParamInterface<BoardRowsCase> {};

// Positions and sizes (dialog units) of the controls of template 103; combo
// boxes are checked for position and width only (their window is the
// closed box, not the list size).
struct Placement {
    // The three labels share id -1, so for them the text is the only way to tell one from another.
    int id;
    const char* text;  // for the id -1 statics
    // The right and bottom members hold width and height here, not edges; CheckTemplate turns them
    // into edges after the conversion to pixels.
    RECT dlu;          // x, y, width, height
    bool checkHeight;
};
// Entries must stay in creation order, since CheckTemplate compares each control's previous
// sibling with the entry before it.
const Placement kPlacements[] = {
    {IDOK, nullptr, {314, 7, 50, 16}, true},
    {IDCANCEL, nullptr, {314, 39, 50, 16}, true},
    {IDC_BOARD_COMBO, nullptr, {68, 7, 237, 87}, false},
    {IDC_INPUT_COMBO, nullptr, {68, 24, 237, 81}, false},
    {-1, "Board", {13, 9, 20, 8}, true},
    {-1, "Video Input", {13, 26, 37, 8}, true},
    {IDC_STANDARD_COMBO, nullptr, {68, 41, 237, 81}, false},
    {-1, "Video Standard", {13, 43, 49, 8}, true},
};

// GetDlgItem would return the same first match for every id -1, so labels are searched among the
// children by text. Returns null when nothing matches.
HWND FindControl(HWND dialog, const Placement& p) {
    if (p.id != -1) return GetDlgItem(dialog, p.id);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (zorvtest::WindowText(c) == p.text) return c;
    return nullptr;
}

// The fatal assertion inside leaves only this function; the calling script step carries on and
// still closes the dialog.
void CheckTemplate(HWND dialog) {
    LONG style = GetWindowLongA(dialog, GWL_STYLE);
    // Only these four styles are compared, so bits that the running window gains, such as
    // WS_VISIBLE, do not matter.
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    RECT client{}, size{0, 0, 371, 62};
    GetClientRect(dialog, &client);
    MapDialogRect(dialog, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    // The first control has no sibling before it, and GetWindow then returns null, which matches
    // this start value.
    HWND previous = nullptr;
    for (const Placement& p : kPlacements) {
        HWND control = FindControl(dialog, p);
        ASSERT_NE(control, nullptr) << "control " << p.id << " " << (p.text ? p.text : "");
        // Creation (and tab) order is the order of the table.
        EXPECT_EQ(GetWindow(control, GW_HWNDPREV), previous) << "order of control " << p.id;
        previous = control;
        // The dialog manager converts position and size separately.
        RECT expected = p.dlu, actual{};
        // Width and height are converted on their own and added afterwards, because rounding
        // differs. With a horizontal base unit of 7, x 314 becomes 550 and width 50 becomes 88,
        // giving a right edge of 638; converting 364 in one go would give 637.
        MapDialogRect(dialog, &expected);
        expected.right += expected.left;
        expected.bottom += expected.top;
        GetWindowRect(control, &actual);
        // A null source window means screen coordinates. The RECT is passed as two points, so both
        // corners move into the dialog's client area.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, expected.left) << "control " << p.id;
        EXPECT_EQ(actual.top, expected.top) << "control " << p.id;
        EXPECT_EQ(actual.right, expected.right) << "control " << p.id;
        if (p.checkHeight) {
            EXPECT_EQ(actual.bottom, expected.bottom) << "control " << p.id;
        }
    }
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_DEFPUSHBUTTON);
}

TEST_P(BoardRows, ListsBoardsInputsAndStandards) {
    const BoardRowsCase& c = GetParam();
    // The board set must be in place before RunDialog, because the dialog enumerates the boards
    // when it opens.
    Settings({{"BOARDS", c.boards}});
    ModalScript script;
    script.Then(
        "the dialog", WhenVisible(kCaption, [&](HWND dlg) {
            // The lambda captures the case by reference, which is fine because the script runs
            // inside RunDialog, before this test body ends.
            Rows expected;
            for (size_t i = 0; i < c.rows.size(); ++i) expected.emplace_back(c.rows[i], static_cast<long>(i));
            EXPECT_EQ(ComboRows(GetDlgItem(dlg, IDC_BOARD_COMBO)), expected) << c.id;
            EXPECT_EQ(ComboRows(GetDlgItem(dlg, IDC_INPUT_COMBO)), kInputRows) << c.id;
            EXPECT_EQ(ComboRows(GetDlgItem(dlg, IDC_STANDARD_COMBO)), kStandardRows) << c.id;
            for (int id : {IDC_BOARD_COMBO, IDC_INPUT_COMBO, IDC_STANDARD_COMBO})
                EXPECT_EQ(SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0), 0) << c.id << " list " << id;
            // The initial input is HDMI, for which the standard list stays disabled; the choice
            // tests below see it enabled for COMPOSITE and S-VIDEO.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_STANDARD_COMBO))) << c.id;
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_INPUT_COMBO))) << c.id;
            // DM_GETDEFID puts the button id in the low word and the DC_HASDEFID flag in the high
            // word, so the full result would not equal IDOK.
            EXPECT_EQ(LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0)), IDOK) << c.id;
            CheckTemplate(dlg);
            // No board is open while the user chooses.
            auto trace = TraceLines();
            int opened = static_cast<int>(c.rows.size());
            for (int i = 0; i < opened; ++i) {
                // Board indexes count from 0 but handles from 1: board 0 is B1, board 2 is B3.
                std::string handle = "B" + std::to_string(i + 1);
                EXPECT_EQ(CountLines(trace, "ZorvCreateBoard(" + std::to_string(i) + ") = 0 -> " + handle), 1)
                    << c.id << "\n"
                    << Joined(trace);
                EXPECT_EQ(CountLines(trace, "ZorvDeleteBoard(" + handle + ") = 0"), 1) << c.id << "\n"
                                                                                       << Joined(trace);
            }
            // The enumeration learns the number of boards from the first creation that fails. For
            // "0,2,3", creations 0 to 2 succeed and creation 3 returns 4 with a null handle.
            EXPECT_EQ(CountLines(trace, "ZorvCreateBoard(" + std::to_string(opened) + ") = 4 -> 0"), 1)
                << c.id << "\n"
                << Joined(trace);
            // The open prefix counts creations of every index, so a board opened a second time
            // would show up here: three boards allow exactly four calls.
            EXPECT_EQ(CountLines(trace, "ZorvCreateBoard("), opened + 1) << c.id;
            // Without this click the dialog would stay open and DoModal would not return.
            PostClick(dlg, IDCANCEL);
        }));
    Results r = RunDialog(script);
    EXPECT_EQ(r.modal, IDCANCEL) << c.id;
    EXPECT_EQ(r.board, 0) << c.id;
    EXPECT_EQ(r.input, 0) << c.id;
    EXPECT_EQ(r.standard, 0) << c.id;
    // Read again, since the earlier copy was taken while the dialog was still open and lacks what
    // was written afterwards.
    auto trace = TraceLines();
    EXPECT_EQ(CountLines(trace, "ZorvInitialize() = 0"), 1) << Joined(trace);
    EXPECT_EQ(CountLines(trace, "ZorvTerminate() = 0"), 1) << Joined(trace);
    EXPECT_EQ(CountLines(trace, "LEAK"), 0) << Joined(trace);
    EXPECT_EQ(CountLines(trace, "MISUSE"), 0) << Joined(trace);
}

// In the first set the type differs from the index, which shows that the name follows the type:
// type 2 at index 1 is "Board 1: Varnek Gamma". Unrecognised types, negative ones included, still
// get a row.
INSTANTIATE_TEST_SUITE_P(
    Source, BoardRows,
    ::testing::Values(
        BoardRowsCase{"types_0_2_3",
                      "0,2,3",
                      {"Board 0: Varnek Alpha", "Board 1: Varnek Gamma", "Board 2: Varnek Delta"}},
        BoardRowsCase{"type_1", "1", {"Board 0: Varnek Beta"}},
        BoardRowsCase{"type_7", "7", {"Board 0: Unknown Varnek board"}},
        BoardRowsCase{"negative", "0,-5", {"Board 0: Varnek Alpha", "Board 1: Unknown Varnek board"}}),
    [](const ::testing::TestParamInfo<BoardRowsCase>& info) { return std::string(info.param.id); });

// ---- the template as compiled: every control, id, style, position, size ----

TEST_F(SourceSelection, Template103HoldsEveryControlAsDesigned) {
    zorvtest::DialogTemplate t;
    ASSERT_TRUE(zorvtest::ReadDialogTemplate(IDD_SOURCE_SELECTION, &t));
    EXPECT_EQ(t.caption, "Select a Video Source");
    // Compared exactly, unlike the running window in CheckTemplate, so an extra style bit in the
    // resource fails here.
    EXPECT_EQ(t.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.typeface, "MS Sans Serif");
    EXPECT_EQ(t.charset, ANSI_CHARSET);
    // The extra parentheses keep the preprocessor from splitting the braced lists at their commas.
    EXPECT_EQ((std::vector<int>{t.x, t.y, t.cx, t.cy}), (std::vector<int>{0, 0, 371, 62}));

    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD list = child | CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
    const DWORD label = child | SS_LEFT | WS_GROUP;
    const struct {
        int id;
        const char* cls;
        const char* text;
        DWORD style;
        short x, y, cx, cy;
    } expected[] = {
        {IDOK, "Button", "OK", child | BS_DEFPUSHBUTTON | WS_TABSTOP, 314, 7, 50, 16},
        {IDCANCEL, "Button", "Cancel", child | BS_PUSHBUTTON | WS_TABSTOP, 314, 39, 50, 16},
        {IDC_BOARD_COMBO, "ComboBox", "", list, 68, 7, 237, 87},
        {IDC_INPUT_COMBO, "ComboBox", "", list, 68, 24, 237, 81},
        {-1, "Static", "Board", label, 13, 9, 20, 8},
        {-1, "Static", "Video Input", label, 13, 26, 37, 8},
        {IDC_STANDARD_COMBO, "ComboBox", "", list, 68, 41, 237, 81},
        {-1, "Static", "Video Standard", label, 13, 43, 49, 8},
    };
    // Fatal on purpose: the loop indexes the expected table by the template's item count and would
    // run past its end if the template held more items.
    ASSERT_EQ(t.items.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < t.items.size(); ++i) {
        const auto& item = t.items[i];
        const auto& want = expected[i];
        EXPECT_EQ(item.id, want.id) << "item " << i;
        EXPECT_EQ(item.className, want.cls) << "item " << i;
        EXPECT_EQ(item.text, want.text) << "item " << i;
        EXPECT_EQ(item.style, want.style) << "item " << i << std::hex << " style 0x" << item.style;
        EXPECT_EQ(item.exStyle, 0u) << "item " << i;
        EXPECT_EQ((std::vector<int>{item.x, item.y, item.cx, item.cy}),
                  (std::vector<int>{want.x, want.y, want.cx, want.cy}))
            << "item " << i;
    }
}

TEST_F(SourceSelection, RunTimeClassIsNamedWithoutDynamicCreation) {
    const CRuntimeClass* runtime = RUNTIME_CLASS(CSourceSelectionDlg);
    EXPECT_STREQ(runtime->m_lpszClassName, "CSourceSelectionDlg");
    // A null creation function is what DECLARE_DYNAMIC leaves; DECLARE_DYNCREATE would fill it in.
    EXPECT_EQ(runtime->m_pfnCreateObject, nullptr);
    EXPECT_TRUE(runtime->IsDerivedFrom(RUNTIME_CLASS(CDialog)));
}

// ---- no usable board 0: the message alone, IDCANCEL, board index -1 ----

struct NoBoardCase {
    const char* id;
    std::map<std::string, std::string> settings;
    // Expected number of deletions of B1: 0 when no board could be created, 1 when it was opened
    // and then had to be released.
    int boardsReleased;  // board 0 opened but its type query failed
};

void PrintTo(const NoBoardCase& c, std::ostream* os) { *os << c.id; }

class NoBoard : public SimTest, public ::testing::WithParamInterface<NoBoardCase> {};

TEST_P(NoBoard, ShowsTheMessageAndCancels) {
    const NoBoardCase& c = GetParam();
    Settings(c.settings);
    MessageBoxSeen box;
    ModalScript script;
    // The only step: no click on the dialog is scripted, because it must end by itself once the
    // message is answered.
    script.Then("the message box", AnswerMessageBox(&box, "Error"));
    Results r = RunDialog(script);
    EXPECT_EQ(box.text, "No Varnek Board detected in the system") << c.id;
    EXPECT_TRUE(box.okOnly) << c.id;
    // Owned by the source dialog, which is never shown.
    EXPECT_EQ(box.ownerCaption, kCaption) << c.id;
    EXPECT_FALSE(box.ownerVisible) << c.id;
    EXPECT_EQ(r.modal, IDCANCEL) << c.id;
    // -1 sets "no board" apart from a user's cancel, which also returns IDCANCEL but leaves the
    // index at 0.
    EXPECT_EQ(r.board, -1) << c.id;
    auto trace = TraceLines();
    EXPECT_EQ(CountLines(trace, "ZorvCreateBoard(1)"), 0) << c.id << "\n" << Joined(trace);
    EXPECT_EQ(CountLines(trace, "ZorvDeleteBoard(B1) = 0"), c.boardsReleased) << c.id << "\n"
                                                                              << Joined(trace);
    EXPECT_EQ(CountLines(trace, "LEAK"), 0) << Joined(trace);
}

// The second case does have a second board, yet a failed query on board 0 must end the search with
// the message, without trying board 1.
INSTANTIATE_TEST_SUITE_P(Source, NoBoard,
                         ::testing::Values(NoBoardCase{"none", {{"BOARDS", "none"}}, 0},
                                           NoBoardCase{"type_query_fails_board_0",
                                                       {{"BOARDS", "0,1"}, {"FAIL", "ZorvGetBoardType#1=9"}},
                                                       1}),
                         [](const ::testing::TestParamInfo<NoBoardCase>& info) {
                             return std::string(info.param.id);
                         });

// ---- the type query of board 1 fails: board 0 stays listed ----

TEST_F(SourceSelection, TypeQueryFailingForBoard1EndsTheListThere) {
    // The second type query, the one for B2, returns 9, as the trace check below confirms.
    Settings({{"BOARDS", "0,1,2"}, {"FAIL", "ZorvGetBoardType#2=9"}});
    ModalScript script;
    script.Then(
        "the dialog", WhenVisible(kCaption, [](HWND dlg) {
            EXPECT_EQ(ComboRows(GetDlgItem(dlg, IDC_BOARD_COMBO)), (Rows{{"Board 0: Varnek Alpha", 0}}));
            PostClick(dlg, IDOK);
        }));
    Results r = RunDialog(script);
    EXPECT_EQ(r.modal, IDOK);
    EXPECT_EQ(r.board, 0);
    auto trace = TraceLines();
    EXPECT_EQ(CountLines(trace, "ZorvGetBoardType(B2) = 9"), 1) << Joined(trace);
    // B2 never reaches the list but was opened, so it must still be released. Board 2 exists in
    // the settings and must not be tried.
    EXPECT_EQ(CountLines(trace, "ZorvDeleteBoard(B2) = 0"), 1) << Joined(trace);
    EXPECT_EQ(CountLines(trace, "ZorvCreateBoard(2)"), 0) << Joined(trace);
}

// ---- choices ----

TEST_F(SourceSelection, CompositeThenPalMGivesBoardFiveAnd512) {
    Settings({{"BOARDS", "0,3"}});
    ModalScript script;
    script.Then("the dialog", WhenVisible(kCaption, [](HWND dlg) {
                    ChooseRow(dlg, IDC_BOARD_COMBO, 1);
                    ChooseRow(dlg, IDC_INPUT_COMBO, 5);  // COMPOSITE
                    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_STANDARD_COMBO)));
                    // Enabling the list must not change its selection; it still stands on NONE
                    // until a row is chosen.
                    EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_STANDARD_COMBO, CB_GETCURSEL, 0, 0), 0);
                    ChooseRow(dlg, IDC_STANDARD_COMBO, 8);  // PAL-M
                    PostClick(dlg, IDOK);
                }));
    Results r = RunDialog(script);
    EXPECT_EQ(r.modal, IDOK);
    EXPECT_EQ(r.board, 1);
    EXPECT_EQ(r.input, 5);
    // The item data of row 8, not the row index.
    EXPECT_EQ(r.standard, 512);
}

TEST_F(SourceSelection, SVideoPalBThenHdmiResetsTheStandardToNone) {
    Settings({{"BOARDS", "0"}});
    ModalScript script;
    script.Then("the dialog", WhenVisible(kCaption, [](HWND dlg) {
                    HWND standard = GetDlgItem(dlg, IDC_STANDARD_COMBO);
                    ChooseRow(dlg, IDC_INPUT_COMBO, 6);  // S-VIDEO
                    EXPECT_TRUE(IsWindowEnabled(standard));
                    ChooseRow(dlg, IDC_STANDARD_COMBO, 3);  // PAL-B
                    // Going back to a digital input must both disable the list and drop the PAL-B
                    // choice; otherwise the result would be 16 instead of 0.
                    ChooseRow(dlg, IDC_INPUT_COMBO, 0);     // HDMI
                    EXPECT_FALSE(IsWindowEnabled(standard));
                    EXPECT_EQ(SendMessageA(standard, CB_GETCURSEL, 0, 0), 0);
                    PostClick(dlg, IDOK);
                }));
    Results r = RunDialog(script);
    EXPECT_EQ(r.modal, IDOK);
    EXPECT_EQ(r.board, 0);
    EXPECT_EQ(r.input, 0);
    EXPECT_EQ(r.standard, 0);
}

TEST_F(SourceSelection, CloseBoxCancelsAndLeavesTheResultsAtZero) {
    Settings({{"BOARDS", "0,1"}});
    ModalScript script;
    script.Then("the dialog", WhenVisible(kCaption, [](HWND dlg) {
                    ChooseRow(dlg, IDC_BOARD_COMBO, 1);
                    ChooseRow(dlg, IDC_INPUT_COMBO, 5);
                    ChooseRow(dlg, IDC_STANDARD_COMBO, 2);
                    // Sends what the title bar's close box sends. It is posted, so the script step
                    // returns before the dialog handles it.
                    PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
                }));
    Results r = RunDialog(script);
    EXPECT_EQ(r.modal, IDCANCEL);
    // Row 1, input 5 and standard row 2 were chosen above, so zeros here show that choices do not
    // reach the results on a cancel.
    EXPECT_EQ(r.board, 0);
    EXPECT_EQ(r.input, 0);
    EXPECT_EQ(r.standard, 0);
}

}  // namespace
