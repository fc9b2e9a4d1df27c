// afx_platform.h: the Win32 headers under the framework, included by every
// framework header before anything else.  ZORV_AFX_PLATFORM marks that
// <windows.h> came in through the framework, so afxwin.h can tell it from a
// program that included <windows.h> itself before the framework.
#ifndef ZORV_FRAMEWORK_AFX_PLATFORM_H
#define ZORV_FRAMEWORK_AFX_PLATFORM_H

#if defined(_WINDOWS_) && !defined(ZORV_AFX_PLATFORM)
#error "The framework's headers must come before <windows.h>: include afxwin.h (or stdafx.h) first."
#endif
#define ZORV_AFX_PLATFORM 1

// A Unicode build needs both switches: UNICODE for the Win32 headers,
// _UNICODE for <tchar.h>.
#if defined(UNICODE) != defined(_UNICODE)
#error "Define both UNICODE and _UNICODE, or neither."
#endif

#include <windows.h>
#include <commctrl.h>
#include <tchar.h>

#endif  // ZORV_FRAMEWORK_AFX_PLATFORM_H
