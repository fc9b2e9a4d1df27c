// The file dialog: filter parsing, and the real dialog driven by a timer
// (cancelled, or given a name without extension).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "afxdlgs.h"
#include "afx_filefilter.h"
#include "modal_script.h"
#include "temp_files.h"
#include "test_text.h"

using zorvtest::AnswerFileDialog;
using zorvtest::AnswerFileDialogW;
using zorvtest::ModalScript;

namespace {

// Each row checks two functions in turn: the filter string must parse to expected, and that parsed
// list must then be written out as ofn. A null filter and an empty one both give an empty list.
struct FilterCase {
    const char* id;
    LPCTSTR filter;
    std::vector<std::pair<std::string, std::string>> expected;
    std::string ofn;  // the OPENFILENAME form, '\0's spelt '|'
};

TEST(FileDialogFilter, ParsesPairsUpToTheDoubleBar) {
    const FilterCase cases[] = {
        {"one entry",
         _T("JPEG File (*.jpg)|*.jpg||"),
         {{"JPEG File (*.jpg)", "*.jpg"}},
         "JPEG File (*.jpg)|*.jpg||"},
        {"all files", _T("All Files (*.*)|*.*||"), {{"All Files (*.*)", "*.*"}}, "All Files (*.*)|*.*||"},
        {"two entries",
         _T("Bitmaps|*.bmp;*.dib|All|*.*||"),
         {{"Bitmaps", "*.bmp;*.dib"}, {"All", "*.*"}},
         "Bitmaps|*.bmp;*.dib|All|*.*||"},
        {"no final bars", _T("Text|*.txt"), {{"Text", "*.txt"}}, "Text|*.txt||"},
        {"single final bar", _T("Text|*.txt|"), {{"Text", "*.txt"}}, "Text|*.txt||"},
        {"text after the double bar", _T("A|*.a||B|*.b||"), {{"A", "*.a"}}, "A|*.a||"},
        {"name without pattern", _T("A|*.a|B"), {{"A", "*.a"}}, "A|*.a||"},
        {"empty", _T(""), {}, "|"},
        {"null", nullptr, {}, "|"},
    };
    for (const FilterCase& c : cases) {
        std::vector<AFX_FILTER_ENTRY> parsed = AfxParseFileFilter(c.filter);
        std::vector<std::pair<std::string, std::string>> actual;
        for (const AFX_FILTER_ENTRY& e : parsed) actual.emplace_back(Ansi(e.name), Ansi(e.pattern));
        EXPECT_EQ(c.expected, actual) << c.id;
        CString ofn = AfxMakeOfnFilter(parsed);
        // Turning each embedded NUL into a bar lets the whole string be compared as plain text.
        // "Text|*.txt" comes back as "Text|*.txt||": one NUL after the name, one after the pattern
        // and one closing the list. An empty list gives a single NUL, so "|".
        ofn.Replace(_T('\0'), _T('|'));
        EXPECT_EQ(c.ofn, Ansi(ofn)) << c.id;
    }
}

TEST(FileDialogFilter, ClassicRecordCarriesTheArguments) {
    CFileDialog dlg(FALSE, _T("jpg"), nullptr, OFN_OVERWRITEPROMPT, _T("JPEG File (*.jpg)|*.jpg||"));
    EXPECT_STREQ(_T("jpg"), dlg.m_ofn.lpstrDefExt);
    EXPECT_TRUE(dlg.m_ofn.Flags & OFN_OVERWRITEPROMPT);
    EXPECT_EQ(1u, dlg.m_ofn.nFilterIndex);
    // A string comparison would stop at the NUL after the name, hence memcmp. The 26 characters
    // are 17 of name, a NUL, 5 of pattern, its NUL, the closing NUL and the literal's own
    // terminator.
    EXPECT_EQ(0, memcmp(_T("JPEG File (*.jpg)\0*.jpg\0\0"), dlg.m_ofn.lpstrFilter, 26 * sizeof(TCHAR)));
    EXPECT_TRUE(dlg.GetPathName().IsEmpty());
    // DoModal is not called here: the getters must answer from the initial name alone, before any
    // dialog is shown.
    CFileDialog named(TRUE, nullptr, _T("C:\\dir\\shot.jpeg"));
    EXPECT_EQ(nullptr, named.m_ofn.lpstrDefExt);
    EXPECT_EQ(CString(_T("C:\\dir\\shot.jpeg")), named.GetPathName());
    EXPECT_EQ(CString(_T("shot.jpeg")), named.GetFileName());
    EXPECT_EQ(CString(_T("jpeg")), named.GetFileExt());
    EXPECT_EQ(CString(_T("shot")), named.GetFileTitle());
}

// ---- the real dialog, worked from a timer on this thread ---------------

struct DriveCase {
    const char* id;
    BOOL vista;
    LPCTSTR typed;  // "" cancels
    INT_PTR expected;
    const char* pathEnd;  // expected end of GetPathName
};

TEST(FileDialog, DrivenByTimer) {
    const CString base = TempPath(_T("zorv_fwdlg"));
    const DriveCase cases[] = {
        {"vista cancelled", TRUE, _T(""), IDCANCEL, ""},
        {"classic cancelled", FALSE, _T(""), IDCANCEL, ""},
        {"vista adds the default extension", TRUE, _T("snap_vista"), IDOK, "snap_vista.jpg"},
        {"classic adds the default extension", FALSE, _T("snap_classic"), IDOK, "snap_classic.jpg"},
        {"vista keeps a typed extension", TRUE, _T("kept.jpg"), IDOK, "kept.jpg"},
    };
    for (const DriveCase& c : cases) {
        ModalScript script;
        // A full path is typed, so the result does not depend on the folder the dialog starts in.
        // "snap_vista" is entered as base plus "_snap_vista", which lets both ends of the returned
        // path be checked below.
        script.Then("the file dialog", AnswerFileDialog(*c.typed ? Ansi(base + _T("_") + c.typed) : ""));
        // The timer must be running before DoModal, which returns only once the dialog has been
        // closed.
        script.Start();
        CFileDialog dlg(FALSE, _T("jpg"), nullptr, OFN_OVERWRITEPROMPT, _T("JPEG File (*.jpg)|*.jpg||"),
                        nullptr, 0, c.vista);
        const DWORD bufferSize = dlg.m_ofn.nMaxFile;  // characters, as the constructor set it
        INT_PTR result = dlg.DoModal();
        // A script that times out also ends the dialog with IDCANCEL, so in the cancelled rows
        // only this check tells an answered dialog from one that was given up.
        EXPECT_EQ("", script.Problems()) << c.id;
        EXPECT_EQ(c.expected, result) << c.id;
        // The dialog is told the buffer's size in characters (not bytes, which
        // a Unicode build would let it overrun).
        EXPECT_EQ(bufferSize, dlg.m_ofn.nMaxFile) << c.id;
        EXPECT_EQ(c.vista, dlg.UsedVistaStyle()) << c.id;
        std::string path = Ansi(dlg.GetPathName());
        std::string end = c.pathEnd;
        if (c.expected == IDOK) {
            // With a path shorter than end, the unsigned difference below would wrap and substr
            // would throw, so the test stops here instead.
            ASSERT_GE(path.size(), end.size()) << c.id << " path " << path;
            EXPECT_EQ(end, path.substr(path.size() - end.size())) << c.id << " path " << path;
            EXPECT_EQ(0u, path.find(Ansi(base))) << c.id << " path " << path;
        }
    }
}

// ---- the newer dialog's object, as MFC hands it out ---------------------

struct InterfaceCase {
    const char* id;
    BOOL open;
    BOOL vista;
};

// The interface of the given kind, or null; each one that is not null is
// checked to carry a reference of the caller's own.
template <typename Interface>
bool OffersInterface(CFileDialog& dlg, Interface* (CFileDialog::*get)(), const char* id) {
    Interface* first = (dlg.*get)();
    if (!first) return false;
    Interface* second = (dlg.*get)();
    EXPECT_EQ(first, second) << id;
    const ULONG afterSecond = second->Release();
    const ULONG afterFirst = first->Release();
    // One reference per call, and the dialog keeps one of its own.
    EXPECT_EQ(afterSecond - 1, afterFirst) << id;
    EXPECT_GE(afterFirst, 1u) << id;
    return true;
}

TEST(FileDialog, NewerDialogInterfaceOnlyForItsKindAndStyle) {
    const InterfaceCase cases[] = {
        {"save, newer", FALSE, TRUE},
        {"save, classic", FALSE, FALSE},
        {"open, newer", TRUE, TRUE},
        {"open, classic", TRUE, FALSE},
    };
    for (const InterfaceCase& c : cases) {
        CFileDialog dlg(c.open, _T("jpg"), nullptr, OFN_OVERWRITEPROMPT, _T("JPEG File (*.jpg)|*.jpg||"),
                        nullptr, 0, c.vista);
        EXPECT_EQ(!c.open && c.vista, OffersInterface(dlg, &CFileDialog::GetIFileSaveDialog, c.id)) << c.id;
        EXPECT_EQ(c.open && c.vista, OffersInterface(dlg, &CFileDialog::GetIFileOpenDialog, c.id)) << c.id;
        EXPECT_EQ(c.vista, dlg.m_bVistaStyle) << c.id;
    }
}

// The result item's name is the one typed, in UTF-16 in both character
// sets, also with characters the ANSI code page lacks; GetPathName is that
// name in the program's character set, converted as the system converts.
// A second DoModal of the same object shows the newer dialog again.
TEST(FileDialog, ResultItemHasTheChosenNameInUtf16) {
    const std::wstring base(CStringW(TempPath(_T("zorv_fwdlg_"))));
    const std::wstring names[] = {base + L"\x5199\x771f-\x0141\x00e4.jpg", base + L"second.jpg"};
    CFileDialog dlg(FALSE, _T("jpg"), nullptr, OFN_OVERWRITEPROMPT, _T("JPEG File (*.jpg)|*.jpg||"));
    for (const std::wstring& typed : names) {
        ModalScript script;
        script.Then("the file dialog", AnswerFileDialogW(typed));
        script.Start();
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ("", script.Problems());
        EXPECT_TRUE(dlg.UsedVistaStyle());
        IFileSaveDialog* saveDlg = dlg.GetIFileSaveDialog();
        ASSERT_NE(nullptr, saveDlg);
        IShellItem* item = nullptr;
        ASSERT_HRESULT_SUCCEEDED(saveDlg->GetResult(&item));
        PWSTR path = nullptr;
        ASSERT_HRESULT_SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path));
        EXPECT_EQ(typed, std::wstring(path));
        EXPECT_EQ(CString(CStringW(path)), dlg.GetPathName());
        ::CoTaskMemFree(path);
        item->Release();
        saveDlg->Release();
    }
}

}  // namespace
