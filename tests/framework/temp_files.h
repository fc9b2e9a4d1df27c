// Files of the framework tests in the system's folder for temporary files.
#ifndef ZORV_TESTS_FRAMEWORK_TEMP_FILES_H
#define ZORV_TESTS_FRAMEWORK_TEMP_FILES_H

#include "afxwin.h"

// `name` in the system's folder for temporary files.
inline CString TempPath(LPCTSTR name) {
    TCHAR folder[MAX_PATH];
    ::GetTempPath(MAX_PATH, folder);
    return CString(folder) + name;
}

inline void CreateEmptyFile(LPCTSTR path) {
    ::CloseHandle(::CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
}

#endif
