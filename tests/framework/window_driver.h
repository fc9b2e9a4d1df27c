// Works the system's modal windows of this thread from a timer, as a user
// would: a file dialog (type a name and OK, or Cancel) or a message box
// (read its text, then OK).  What the windows showed comes back as
// std::string (ANSI code page) in either character set.
#ifndef ZORV_TESTS_FRAMEWORK_WINDOW_DRIVER_H
#define ZORV_TESTS_FRAMEWORK_WINDOW_DRIVER_H

#include "afxwin.h"

#include <string>

namespace window_driver {

// Arms a timer: the next visible dialog of this thread gets `typedName`
// in its first edit field and OK, or Cancel when `typedName` is empty.
void AnswerFileDialog(const CString& typedName);
// Arms a timer: the next visible dialog of this thread is taken for a
// message box; its text goes to LastMessageText() and OK is pressed.
void AnswerMessageBox();
// Disarms the timer (call after the modal call returned).
void Disarm();
// Text of the last message box answered; its count since the last Disarm.
const std::string& LastMessageText();
// Caption of the last message box answered.
const std::string& LastMessageCaption();
// The icon the last message box answered showed (null: none).  A box
// without an OK button is answered with Cancel, or else No.
HICON LastMessageIcon();
int MessageBoxCount();
// Modal windows answered since the start (file dialogs and message boxes).
int AnswerCount();
// Dispatches every queued message of this thread.
void PumpMessages();

}  // namespace window_driver

#endif
