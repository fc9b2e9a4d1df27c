"""Ordinary MFC idioms against the framework's headers, compiled only.

Each case is a small translation unit.  The forms that MFC accepts must
compile; the forms that MFC rejects must fail, and fail for the reason the
case names (a word of the compiler's message), so that a typo in a case
cannot pass for a rejection.

The public headers are also checked to bring in nothing past the Win32 headers
but the framework's own files.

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
    # The newer dialog's interfaces come with afxdlgs.h, as MFC's brings <shobjidl.h>.
    ("save-dialog-interface-with-afxdlgs", UNICODE,
     "#include <afxdlgs.h>\n"
     "void f(CFileDialog& d) {\n"
     "  IFileSaveDialog* save = d.GetIFileSaveDialog(); IShellItem* item = NULL;\n"
     "  if (save && SUCCEEDED(save->GetResult(&item))) item->Release();\n"
     "  if (save) save->Release();\n"
     "}\n",
     None),
    ("open-dialog-interface-is-not-the-save-one", [],
     "#include <afxdlgs.h>\nIFileSaveDialog* f(CFileDialog& d) { return d.GetIFileOpenDialog(); }\n",
     "IFileOpenDialog"),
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
    # MFC's headers bring no standard container, string or algorithm.
    ("std-vector-needs-its-header", [],
     "#include <afxwin.h>\nstd::vector<int> v;\n",
     "vector"),
    ("std-string-needs-its-header", [],
     "#include <afxext.h>\n#include <afxdisp.h>\n#include <afxadv.h>\nstd::string s;\n",
     "string"),
    ("std-max-needs-its-header", [],
     "#include <afxwin.h>\nint f(int a, int b) { return std::max(a, b); }\n",
     "max"),
    ("std-vector-with-its-header", [],
     "#include <afxwin.h>\n#include <vector>\nstd::vector<CString> v;\n",
     None),
    ("modeless-dialog-by-name-or-id", [],
     "#include <afxwin.h>\n"
     "BOOL f(CDialog& d, CWnd* p) { return d.Create(_T(\"IDD_ABOUTBOX\"), p) && d.Create(100) && d.Create(100, p); }\n",
     None),
    ("createex-from-a-rectangle", [],
     "#include <afxwin.h>\n"
     "BOOL f(CWnd& w, CWnd* p) { return w.CreateEx(0, NULL, _T(\"x\"), WS_CHILD, CRect(0, 0, 10, 10), p, 5); }\n",
     None),
    # A derived class writes `override` on each creation function, as MFC allows.
    *[("override-" + name, flags,
       "#include <afxwin.h>\n#include <afxext.h>\n"
       "class CMine : public %s {\npublic:\n    %s override;\n};\n" % (base, signature),
       None) for name, flags, base, signature in [
          ("static", [], "CStatic",
           "BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff)"),
          ("button", [], "CButton",
           "BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)"),
          ("combobox", [], "CComboBox", "BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)"),
          ("scrollbar", [], "CScrollBar", "BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)"),
          ("dialog-by-name", [], "CDialog", "BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL)"),
          ("dialog-by-id", UNICODE, "CDialog", "BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL)"),
          ("frame", UNICODE, "CFrameWnd",
           "BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW, "
           "const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL, "
           "DWORD dwExStyle = 0, CCreateContext* pContext = NULL)"),
          ("window", [], "CWnd",
           "BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, "
           "CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL)"),
          ("createex-at-a-position", [], "CWnd",
           "BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, "
           "int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL)"),
          ("createex-from-a-rectangle", UNICODE, "CWnd",
           "BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, "
           "const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL)"),
          ("statusbar", [], "CStatusBar",
           "BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, "
           "UINT nID = AFX_IDW_STATUS_BAR)"),
      ]],
    # ... and `override` on a signature of its own fails for that reason.
    ("override-with-a-wrong-signature", [],
     "#include <afxwin.h>\n"
     "class CMine : public CStatic {\npublic:\n"
     "    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, int nID) override;\n};\n",
     "does not override"),
    ("override-createex-with-a-rectangle-pointer", [],
     "#include <afxwin.h>\n"
     "class CMine : public CWnd {\npublic:\n"
     "    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,\n"
     "                  LPCRECT lpRect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL) override;\n};\n",
     "does not override"),
    # The public headers compile without a warning (the classes that hide
    # CWnd::Create do so as MFC's do).
    ("public-headers-warn-nothing", ["-Wall", "-Wextra", "-Woverloaded-virtual", "-Werror"],
     "#include <afxwin.h>\n#include <afxext.h>\n#include <afxdlgs.h>\n#include <afxdisp.h>\n#include <afxadv.h>\n",
     None),
]


# The Win32 headers under the framework, as under MFC: what they bring in is
# the platform's, not the framework's (<shobjidl.h> comes with afxdlgs.h).
PLATFORM = "#include <windows.h>\n#include <commctrl.h>\n#include <tchar.h>\n#include <shobjidl.h>\n"
PUBLIC_HEADERS = ["afxwin.h", "afxext.h", "afxdlgs.h", "afxdisp.h", "afxadv.h"]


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


def headers_reached(flags, code):
    """The files a translation unit of `code` opens (the compiler's -H list)."""
    result = compile_case(flags + ["-H"], code)
    assert result.returncode == 0, result.stderr
    lines = (line.split(" ", 1) for line in result.stderr.splitlines() if line.startswith("."))
    return {os.path.realpath(path) for dots, path in lines if dots.strip(".") == ""}


@pytest.mark.parametrize("flags", [[], UNICODE], ids=["multibyte", "unicode"])
@pytest.mark.parametrize("header", PUBLIC_HEADERS)
def test_public_header_brings_only_the_platform(header, flags):
    """Past the Win32 headers, a public header opens only the framework's own files: no
    standard-library header (<vector>, <string>, <algorithm>, <cstdarg>, <type_traits>)
    reaches a program through it, as none does through MFC's."""
    framework = os.path.realpath(os.path.join(SOURCE, "framework")) + os.sep
    extra = headers_reached(flags, "#include <%s>\n" % header) - headers_reached(flags, PLATFORM)
    foreign = sorted(path for path in extra if not path.startswith(framework))
    assert not foreign, "%s brings in %s" % (header, ", ".join(foreign))
