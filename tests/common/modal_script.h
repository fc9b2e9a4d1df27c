// modal_script.h - works the dialogs and message boxes that a modal loop on
// this thread shows, as a user would: the one driver of the in-process
// tests' modal windows.
//
//   ModalScript       a list of steps run one after another from a timer
//                     that every modal loop of the thread dispatches
//   WhenVisible       a step that waits for a visible window of this thread
//                     with the caption, then acts on it
//   AnswerMessageBox  a step that waits for a visible message box of this
//                     thread (of the caption, when given), keeps what it
//                     shows and answers it
//   AnswerFileDialog  a step that types a name into the visible file dialog
//                     of this thread and presses OK, or cancels it (the
//                     ...W form takes the name in UTF-16)
//   ComboRows         the rows (text, item data) of a combo box
//   ChooseRow         a user's choice in a drop-down list (CB_SETCURSEL, then
//                     CBN_SELCHANGE to the owner)
//   PostClick         presses a button without waiting (its handler may run
//                     a modal loop of its own)
//   PumpMessages      dispatches every message queued for this thread
//
// A script that has not finished after its time limit ends every dialog of
// the thread with IDCANCEL and records the step it was waiting in, so a
// failing case ends instead of hanging.  Once all steps have run, any dialog
// or message box that still shows up is recorded as unexpected and
// cancelled: a script without steps expects no modal window at all.
//
// Texts are std::string in the ANSI code page, in either character set.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zorvtest {

class ModalScript {
public:
    // A step returns true when it is done; false makes it run again at the
    // next tick.
    using Step = std::function<bool()>;

    explicit ModalScript(DWORD timeLimitMs = 20000);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& Then(std::string what, Step step);
    // Runs the timer; call before the modal loop starts.
    void Start();

    bool Finished() const { return m_next == m_steps.size(); }
    // Empty when every step ran in time; else what it was waiting for.
    const std::string& Failure() const { return m_failure; }
    // Captions of the windows that appeared after the last step.
    const std::vector<std::string>& Unexpected() const { return m_unexpected; }
    // Empty when every step ran in time and no other modal window appeared;
    // else what went wrong, for a failure message.
    std::string Problems() const;

private:
    static VOID CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Tick();
    void Abort();

    std::vector<std::pair<std::string, Step>> m_steps;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
    DWORD m_started = 0;
    DWORD m_timeLimit;
    bool m_inTick = false;
    std::string m_failure;
    std::vector<std::string> m_unexpected;
};

// The first top-level window of this thread with this caption (and class,
// when given), visible or not; null when there is none.
HWND FindThreadWindow(const std::string& caption, const char* className = nullptr);

ModalScript::Step WhenVisible(const std::string& caption, std::function<void(HWND)> action,
                              const char* className = nullptr);

std::vector<std::pair<std::string, long>> ComboRows(HWND combo);
void ChooseRow(HWND dialog, int comboId, int row);
void PostClick(HWND dialog, int buttonId);
std::string WindowText(HWND window);

// The text of a message box: its Static child that has text.
std::string MessageBoxText(HWND box);
// The icon a message box shows (its visible SS_ICON static), null for none.
HICON MessageBoxIcon(HWND box);

// What a message box showed.
struct MessageBoxSeen {
    std::string caption;
    std::string text;
    HICON icon = nullptr;
    HWND owner = nullptr;
    std::string ownerCaption;
    bool ownerVisible = false;
    bool okOnly = false;  // an OK button and no Cancel
};

// Keeps what the box shows in *seen, then presses OK, else Cancel, else No;
// with a caption, only a box of that caption.
ModalScript::Step AnswerMessageBox(MessageBoxSeen* seen, const std::string& caption = std::string());
// Types `name` into the first edit field of the visible file dialog and
// presses OK; an empty name presses Cancel.
ModalScript::Step AnswerFileDialog(const std::string& name);
// The same with a name in UTF-16, which the dialog takes whatever the
// program's character set (names outside the ANSI code page too).
ModalScript::Step AnswerFileDialogW(const std::wstring& name);

void PumpMessages();

}  // namespace zorvtest
