"""Ordinary MFC idioms against the framework's headers, compiled only.

Each case is a small translation unit.  The forms that MFC accepts must
compile; the forms that MFC rejects must fail, and fail for the reason the
case names (a word of the compiler's message), so that a typo in a case
cannot pass for a rejection.

Run by ctest with ZORV_CXX (the cross compiler) and ZORV_SOURCE set.
"""
import os
import subprocess

import pytest

CXX = os.environ["ZORV_CXX"]
SOURCE = os.environ["ZORV_SOURCE"]
UNICODE = ["-DUNICODE", "-D_UNICODE"]

# id, extra flags, source, None for "compiles" or a word of the error
CASES = [
    ("dialog-with-afxwin", [],
     "#include <afxwin.h>\n"
     "class CMyDlg : public CDialog { public: CMyDlg() : CDialog(100) {} };\n",
     None),
    ("statusbar-without-afxext", [],
     "#include <afxwin.h>\nCStatusBar bar;\n",
     "CStatusBar"),
    ("statusbar-with-afxext", [],
     "#include <afxwin.h>\n#include <afxext.h>\nCStatusBar bar;\n"
     "DWORD style = WS_CHILD | CBRS_BOTTOM;\n",
     None),
    ("filedialog-without-afxdlgs", [],
     "#include <afxwin.h>\nvoid f() { CFileDialog d(FALSE); }\n",
     "CFileDialog"),
    ("filedialog-with-afxdlgs", [],
     "#include <afxwin.h>\n#include <afxdlgs.h>\nvoid f() { CFileDialog d(FALSE); d.DoModal(); }\n",
     None),
    ("afxext-brings-afxdlgs", [],
     "#include <afxext.h>\nvoid f() { CFileDialog d(TRUE); }\n",
     None),
    ("oleinit-without-afxdisp", [],
     "#include <afxwin.h>\nBOOL f() { return AfxOleInit(); }\n",
     "AfxOleInit"),
    ("oleinit-with-afxdisp", [],
     "#include <afxwin.h>\n#include <afxdisp.h>\n"
     "BOOL f() { AfxEnableControlContainer(); return AfxOleInit(); }\n",
     None),
    ("windows-h-first", [],
     "#include <windows.h>\n#include <afxwin.h>\n",
     "before <windows.h>"),
    ("nothrow-new-of-a-cobject", [],
     "#include <afxwin.h>\n#include <new>\n"
     "CDialog* f() { return new (std::nothrow) CDialog(100); }\n",
     "operator new"),
    ("new-throws-memory-exception", [],
     "#include <afxwin.h>\n"
     "CSingleDocTemplate* f() {\n"
     "  try { return new CSingleDocTemplate(128, nullptr, nullptr, nullptr); }\n"
     "  catch (CMemoryException* e) { e->Delete(); return nullptr; }\n"
     "}\n",
     None),
    ("placement-new-of-a-cobject", [],
     "#include <afxwin.h>\n"
     "alignas(CDialog) static unsigned char space[sizeof(CDialog)];\n"
     "CDialog* f() { return new (space) CDialog(100); }\n",
     None),
    ("sizedefault-unqualified", [],
     "#include <afxwin.h>\nSIZE f() { return sizeDefault; }\n",
     "sizeDefault"),
    ("sizedefault-of-the-scroll-view", [],
     "#include <afxwin.h>\n"
     "void f(CScrollView* v) { v->SetScrollSizes(MM_TEXT, CSize(720, 576), "
     "CScrollView::sizeDefault, CScrollView::sizeDefault); }\n",
     None),
    ("class-tree", [],
     "#include <afxext.h>\n#include <type_traits>\n"
     "static_assert(std::is_base_of<CWinThread, CWinApp>::value, \"\");\n"
     "static_assert(std::is_base_of<CCmdTarget, CWinThread>::value, \"\");\n"
     "static_assert(std::is_base_of<CObject, CCmdTarget>::value, \"\");\n"
     "static_assert(std::is_base_of<CCommonDialog, CFileDialog>::value, \"\");\n"
     "static_assert(std::is_base_of<CDialog, CCommonDialog>::value, \"\");\n"
     "static_assert(std::is_base_of<CControlBar, CStatusBar>::value, \"\");\n"
     "static_assert(std::is_base_of<CWnd, CControlBar>::value, \"\");\n"
     "static_assert(std::is_base_of<CSimpleException, CMemoryException>::value, \"\");\n",
     None),
    ("domodal-returns-int-ptr", [],
     "#include <afxwin.h>\n#include <type_traits>\n"
     "static_assert(std::is_same<decltype(CDialog().DoModal()), INT_PTR>::value, \"\");\n",
     None),
    ("tchar-literals-multibyte", [],
     "#include <afxwin.h>\n"
     "void f(CWnd* w) { CString s(_T(\"a\")); s += _T(\"b\"); w->SetWindowText(s);"
     " AfxMessageBox(_T(\"text\"), MB_OK); }\n",
     None),
    ("tchar-literals-unicode", UNICODE,
     "#include <afxwin.h>\n"
     "void f(CWnd* w) { CString s(_T(\"a\")); s += _T(\"b\"); w->SetWindowText(s);"
     " AfxMessageBox(_T(\"text\"), MB_OK); }\n",
     None),
    ("narrow-literal-in-unicode", UNICODE,
     "#include <afxwin.h>\nvoid f() { AfxMessageBox(\"text\"); }\n",
     "AfxMessageBox"),
    ("narrow-literal-in-multibyte", [],
     "#include <afxwin.h>\nvoid f() { AfxMessageBox(\"text\"); }\n",
     None),
    ("cstring-to-char-pointer-in-unicode", UNICODE,
     "#include <afxwin.h>\nconst char* f(const CString& s) { return s; }\n",
     "cannot convert"),
    ("narrow-copy-for-a-char-interface", UNICODE,
     "#include <afxwin.h>\n"
     "int lib(const char*);\n"
     "int f(const CString& path) { CStringA narrow(path); return lib(narrow); }\n",
     None),
    ("unicode-without-_unicode", ["-DUNICODE"],
     "#include <afxwin.h>\n",
     "_UNICODE"),
    ("recent-file-list-needs-afxadv", [],
     "#include <afxwin.h>\nint f(CRecentFileList& l) { return l.GetSize(); }\n",
     "CRecentFileList"),
]


def compile_case(flags, code):
    command = [CXX, "-std=c++17", "-fsyntax-only", "-x", "c++",
               "-I", os.path.join(SOURCE, "framework"),
               "-D_WIN32_WINNT=0x0601", "-DWINVER=0x0601"] + flags + ["-"]
    return subprocess.run(command, input=code, capture_output=True, text=True)


@pytest.mark.parametrize("flags,code,error", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_idiom(flags, code, error):
    result = compile_case(flags, code)
    if error is None:
        assert result.returncode == 0, f"expected to compile, got:\n{result.stderr}"
    else:
        assert result.returncode != 0, "expected a compile error, but it compiled"
        assert error in result.stderr, f"expected an error naming {error!r}, got:\n{result.stderr}"
