// CFileDialog: the newer file dialog through COM where the system offers
// it, else the classic one.
#include "afx_impl.h"
#include "afx_filefilter.h"

#include <shobjidl.h>

#include <algorithm>
#include <string>
#include <vector>

// Shows an open or save dialog and keeps the chosen path in m_szFileName, from which the name,
// extension and title are cut. The constructor turns the filter text into the double-null form of
// OPENFILENAME and fills m_ofn, which both kinds of dialog read. DoModal tries the COM dialog
// first if asked to, and falls back to the classic one only when the COM dialog could not be
// brought up. Since m_ofn points into the object's own buffers, those must stay in place and
// unchanged while it is in use.
IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

std::vector<AFX_FILTER_ENTRY> AfxParseFileFilter(LPCTSTR lpszFilter) {
    // Takes "name|pattern" pairs until "||", the end of the text or a broken pair; pairs read
    // before that are kept. For "Text|*.txt||" the bars are at 4, 10 and 11: the name is 4
    // characters long, the pattern 10 - 4 - 1 = 5, and the next round starts at 11, finds a bar
    // right there and stops.
    std::vector<AFX_FILTER_ENTRY> filters;
    if (!lpszFilter) return filters;
    const AfxTString text(lpszFilter);
    size_t at = 0;
    while (at < text.size()) {
        size_t nameEnd = text.find(_T('|'), at);
        if (nameEnd == AfxTString::npos || nameEnd == at) break;  // "||" or a name without pattern
        size_t patternEnd = text.find(_T('|'), nameEnd + 1);
        // The last pattern may end with the text instead of a bar.
        if (patternEnd == AfxTString::npos) patternEnd = text.size();
        if (patternEnd == nameEnd + 1) break;  // empty pattern
        AFX_FILTER_ENTRY entry;
        entry.name = CString(text.c_str() + at, static_cast<int>(nameEnd - at));
        entry.pattern = CString(text.c_str() + nameEnd + 1, static_cast<int>(patternEnd - nameEnd - 1));
        filters.push_back(entry);
        at = patternEnd + 1;
    }
    return filters;
}

CString AfxMakeOfnFilter(const std::vector<AFX_FILTER_ENTRY>& filters) {
    CString result;
    // The nulls are added as characters, not as string ends, so one pair becomes Text\0*.txt\0 and
    // the final null closes the list.
    for (const AFX_FILTER_ENTRY& entry : filters) result += entry.name + _T('\0') + entry.pattern + _T('\0');
    return result + _T('\0');
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL bVistaStyle)
    : CCommonDialog(pParentWnd),
      m_ofn(),
      m_bOpenFileDialog(bOpenFileDialog),
      m_bVistaStyle(bVistaStyle),
      m_strDefExt(lpszDefExt) {
    if (lpszFileName) lstrcpyn(m_szFileName, lpszFileName, _countof(m_szFileName));
    const std::vector<AFX_FILTER_ENTRY> filters = AfxParseFileFilter(lpszFilter);
    m_strFilter = AfxMakeOfnFilter(filters);
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = _countof(m_szFileName);
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strDefExt);
    m_ofn.lpstrFilter = filters.empty() ? nullptr : static_cast<LPCTSTR>(m_strFilter);
    m_ofn.nFilterIndex = filters.empty() ? 0 : 1;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    // The newer dialog's object lives as long as this one, so that its
    // result can be read after DoModal (GetIFileSaveDialog).  Without COM
    // in a single-threaded apartment, or without the object, the classic
    // dialog serves.
    if (m_bVistaStyle) {
        m_bComInitialized =
            SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
        if (!m_bComInitialized ||
            FAILED(::CoCreateInstance(m_bOpenFileDialog ? CLSID_FileOpenDialog : CLSID_FileSaveDialog,
                                      nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                      reinterpret_cast<void**>(&m_pIFileDialog))))
            ReleaseVistaDialog();
    }
}

CFileDialog::~CFileDialog() {
    ReleaseVistaDialog();
    if (m_bComInitialized) ::CoUninitialize();
}

void CFileDialog::ReleaseVistaDialog() {
    if (m_pIFileDialog) m_pIFileDialog->Release();
    m_pIFileDialog = nullptr;
    m_bVistaStyle = FALSE;
}

IFileOpenDialog* CFileDialog::GetIFileOpenDialog() {
    IFileOpenDialog* dialog = nullptr;
    if (m_bVistaStyle && m_bOpenFileDialog && m_pIFileDialog)
        m_pIFileDialog->QueryInterface(IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog));
    return dialog;
}

IFileSaveDialog* CFileDialog::GetIFileSaveDialog() {
    IFileSaveDialog* dialog = nullptr;
    if (m_bVistaStyle && !m_bOpenFileDialog && m_pIFileDialog)
        m_pIFileDialog->QueryInterface(IID_IFileSaveDialog, reinterpret_cast<void**>(&dialog));
    return dialog;
}

static HWND FileDialogOwner(CWnd* pParentWnd) {
    // A parent without a window cannot own the dialog, so the main window is tried next. A null
    // result means a dialog without owner.
    if (pParentWnd && pParentWnd->m_hWnd) return pParentWnd->m_hWnd;
    CWnd* pMain = AfxGetMainWnd();
    return (pMain && ::IsWindow(pMain->m_hWnd)) ? pMain->m_hWnd : nullptr;
}

INT_PTR CFileDialog::DoModal() {
    HWND hOwner = FileDialogOwner(m_pParentWnd);
    m_bUsedVista = FALSE;
    if (m_bVistaStyle) {
        BOOL shown = FALSE;
        INT_PTR result = DoModalVista(hOwner, &shown);
        // Once the dialog has been on screen its answer is final; otherwise a user who cancelled
        // would be shown the classic dialog as well.
        if (shown) {
            m_bUsedVista = TRUE;
            return result;
        }
    }
    return DoModalClassic(hOwner);
}

INT_PTR CFileDialog::DoModalClassic(HWND hOwner) {
    m_ofn.hwndOwner = hOwner;
    // Pointer and size are set again, so the result lands in m_szFileName even if the caller
    // changed these fields of m_ofn.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = _countof(m_szFileName);
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

// The OFN_ flags that have a FOS_ counterpart.
static FILEOPENDIALOGOPTIONS VistaOptions(DWORD flags, BOOL bOpen) {
    // Forced in every case, because DoModalVista asks the chosen item for a file system path.
    FILEOPENDIALOGOPTIONS options = FOS_FORCEFILESYSTEM;
    if (flags & OFN_OVERWRITEPROMPT) options |= FOS_OVERWRITEPROMPT;
    if (flags & OFN_FILEMUSTEXIST) options |= FOS_FILEMUSTEXIST;
    if (flags & OFN_PATHMUSTEXIST) options |= FOS_PATHMUSTEXIST;
    if (flags & OFN_NOCHANGEDIR) options |= FOS_NOCHANGEDIR;
    if (flags & OFN_CREATEPROMPT) options |= FOS_CREATEPROMPT;
    if (flags & OFN_NOREADONLYRETURN) options |= FOS_NOREADONLYRETURN;
    if (flags & OFN_NOTESTFILECREATE) options |= FOS_NOTESTFILECREATE;
    if (flags & OFN_NODEREFERENCELINKS) options |= FOS_NODEREFERENCELINKS;
    if (flags & OFN_DONTADDTORECENT) options |= FOS_DONTADDTORECENT;
    if (flags & OFN_FORCESHOWHIDDEN) options |= FOS_FORCESHOWHIDDEN;
    // The & binds tighter than the &&, so the flag is tested first; a save dialog does not get
    // multiple selection.
    if (flags & OFN_ALLOWMULTISELECT && bOpen) options |= FOS_ALLOWMULTISELECT;
    return options;
}

// The dialog's file types, default extension, name, title and options from
// m_ofn; FALSE when the dialog takes one of them not.
BOOL CFileDialog::ConfigureVistaDialog() {
    IFileDialog* dialog = m_pIFileDialog;
    // The pairs of the OPENFILENAME filter, in UTF-16 whatever the program's
    // character set; an empty name or pattern ends them.
    std::vector<CStringW> names, patterns;
    for (LPCTSTR name = m_ofn.lpstrFilter; name && *name;) {
        LPCTSTR pattern = name + lstrlen(name) + 1;
        if (!*pattern) break;
        names.push_back(CStringW(name));
        patterns.push_back(CStringW(pattern));
        name = pattern + lstrlen(pattern) + 1;
    }
    std::vector<COMDLG_FILTERSPEC> specs;
    for (size_t i = 0; i < names.size(); ++i) specs.push_back({names[i], patterns[i]});
    // The object takes its file types once (E_UNEXPECTED after that): a
    // second DoModal keeps those of the first, as MFC's does.
    if (!specs.empty() && !m_bFileTypesSet) {
        if (FAILED(dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data()))) return FALSE;
        m_bFileTypesSet = TRUE;
    }
    if (!specs.empty() && FAILED(dialog->SetFileTypeIndex(m_ofn.nFilterIndex ? m_ofn.nFilterIndex : 1)))
        return FALSE;
    if (!m_strDefExt.IsEmpty() && FAILED(dialog->SetDefaultExtension(CStringW(m_strDefExt)))) return FALSE;
    if (m_szFileName[0] && FAILED(dialog->SetFileName(CStringW(m_szFileName)))) return FALSE;
    if (m_ofn.lpstrTitle && FAILED(dialog->SetTitle(CStringW(m_ofn.lpstrTitle)))) return FALSE;
    FILEOPENDIALOGOPTIONS current = 0;
    return SUCCEEDED(dialog->GetOptions(&current)) &&
           SUCCEEDED(dialog->SetOptions(current | VistaOptions(m_ofn.Flags, m_bOpenFileDialog)));
}

INT_PTR CFileDialog::DoModalVista(HWND hOwner, BOOL* pbShown) {
    *pbShown = FALSE;
    if (!m_pIFileDialog) return IDCANCEL;
    if (!ConfigureVistaDialog()) {
        // The classic dialog serves instead, and GetIFileSaveDialog says so.
        ReleaseVistaDialog();
        return IDCANCEL;
    }
    *pbShown = TRUE;
    INT_PTR result = IDCANCEL;
    IShellItem* item = nullptr;
    if (SUCCEEDED(m_pIFileDialog->Show(hOwner)) && SUCCEEDED(m_pIFileDialog->GetResult(&item)) && item) {
        PWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
            // In a multi-byte build the conversion is the system's own (the
            // code page with its best-fit mapping), as MFC's is.
            CString chosen(path);
            if (!chosen.IsEmpty() && chosen.GetLength() < static_cast<int>(_countof(m_szFileName))) {
                lstrcpyn(m_szFileName, chosen, _countof(m_szFileName));
                result = IDOK;
            }
            ::CoTaskMemFree(path);
        }
        item->Release();
    }
    return result;
}

CString CFileDialog::GetFileName() const {
    CString path(m_szFileName);
    // Both kinds of slash count, and the last one wins. In "C:\dir\a.txt" it is at 6, so the name
    // starts at 7; without a slash the -1 turns into 0 and the whole text is the name.
    int slash = std::max(path.ReverseFind(_T('\\')), path.ReverseFind(_T('/')));
    return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    // Searching the bare name keeps a dot in a folder name from counting. "a.tar.gz" gives "gz"
    // here and "a.tar" in GetFileTitle.
    int dot = name.ReverseFind(_T('.'));
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(_T('.'));
    return dot < 0 ? name : name.Left(dot);
}
