// modal_script.h - works the dialogs and message boxes that a modal loop on
// this thread shows, as a user would, from a thread timer.
//
//   ModalScript       a list of steps run one after another from a timer
//                     that every modal loop of the thread dispatches
//   WhenVisible       a step that waits for a visible window of this thread
//                     with the caption, then acts on it
//   ComboRows         the rows (text, item data) of a combo box
//   ChooseRow         a user's choice in a drop-down list (CB_SETCURSEL, then
//                     CBN_SELCHANGE to the owner)
//   PostClick         presses a button without waiting (its handler may run
//                     a modal loop of its own)
//
// A script that has not finished after its time limit ends every dialog of
// the thread with IDCANCEL and records the step it was waiting in, so a
// failing case ends instead of hanging.  Once all steps have run, any dialog
// or message box that still shows up is recorded as unexpected and
// cancelled.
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

}  // namespace zorvtest
