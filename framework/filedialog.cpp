// CFileDialog: the newer file dialog through COM where the system offers
// it, else the classic one.
#include "afx_impl.h"

#include <shobjidl.h>

#include <algorithm>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

std::vector<AFX_FILTER_ENTRY> AfxParseFileFilter(LPCTSTR lpszFilter) {
  std::vector<AFX_FILTER_ENTRY> filters;
  if (!lpszFilter) return filters;
  std::string text(lpszFilter);
  size_t at = 0;
  while (at < text.size()) {
    size_t nameEnd = text.find('|', at);
    if (nameEnd == std::string::npos || nameEnd == at) break;  // "||" or a name without pattern
    size_t patternEnd = text.find('|', nameEnd + 1);
    if (patternEnd == std::string::npos) patternEnd = text.size();
    if (patternEnd == nameEnd + 1) break;  // empty pattern
    AFX_FILTER_ENTRY entry;
    entry.name = CString(text.substr(at, nameEnd - at));
    entry.pattern = CString(text.substr(nameEnd + 1, patternEnd - nameEnd - 1));
    filters.push_back(entry);
    at = patternEnd + 1;
  }
  return filters;
}

std::string AfxMakeOfnFilter(const std::vector<AFX_FILTER_ENTRY>& filters) {
  std::string result;
  for (const AFX_FILTER_ENTRY& entry : filters) {
    result += entry.name.str();
    result += '\0';
    result += entry.pattern.str();
    result += '\0';
  }
  result += '\0';
  return result;
}

static std::wstring Widen(LPCSTR text) {
  if (!text || !*text) return std::wstring();
  int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(length > 0 ? length : 1, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
  wide.resize(wide.size() - 1);
  return wide;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL bVistaStyle)
    : CDialog(static_cast<LPCTSTR>(nullptr), pParentWnd),
      m_ofn(),
      m_bOpenFileDialog(bOpenFileDialog),
      m_bVistaStyle(bVistaStyle),
      m_strDefExt(lpszDefExt),
      m_filters(AfxParseFileFilter(lpszFilter)) {
  if (lpszFileName) lstrcpynA(m_szFileName, lpszFileName, sizeof(m_szFileName));
  m_ofnFilter = AfxMakeOfnFilter(m_filters);
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof(m_szFileName);
  m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strDefExt);
  m_ofn.lpstrFilter = m_filters.empty() ? nullptr : m_ofnFilter.c_str();
  m_ofn.nFilterIndex = m_filters.empty() ? 0 : 1;
  m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
}

static HWND FileDialogOwner(CWnd* pParentWnd) {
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
    if (shown) {
      m_bUsedVista = TRUE;
      return result;
    }
  }
  return DoModalClassic(hOwner);
}

INT_PTR CFileDialog::DoModalClassic(HWND hOwner) {
  m_ofn.hwndOwner = hOwner;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof(m_szFileName);
  BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  return ok ? IDOK : IDCANCEL;
}

// The OFN_ flags that have a FOS_ counterpart.
static FILEOPENDIALOGOPTIONS VistaOptions(DWORD flags, BOOL bOpen) {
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
  if (flags & OFN_ALLOWMULTISELECT && bOpen) options |= FOS_ALLOWMULTISELECT;
  return options;
}

INT_PTR CFileDialog::DoModalVista(HWND hOwner, BOOL* pbShown) {
  *pbShown = FALSE;
  HRESULT hrInit = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  IFileDialog* dialog = nullptr;
  HRESULT hr = ::CoCreateInstance(m_bOpenFileDialog ? CLSID_FileOpenDialog : CLSID_FileSaveDialog, nullptr,
                                  CLSCTX_INPROC_SERVER, IID_IFileDialog, reinterpret_cast<void**>(&dialog));
  INT_PTR result = IDCANCEL;
  if (SUCCEEDED(hr) && dialog) {
    std::vector<std::wstring> names, patterns;
    for (const AFX_FILTER_ENTRY& entry : m_filters) {
      names.push_back(Widen(entry.name));
      patterns.push_back(Widen(entry.pattern));
    }
    std::vector<COMDLG_FILTERSPEC> specs;
    for (size_t i = 0; i < names.size(); ++i) specs.push_back({names[i].c_str(), patterns[i].c_str()});
    bool ready = true;
    if (!specs.empty()) {
      ready = SUCCEEDED(dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data())) &&
              SUCCEEDED(dialog->SetFileTypeIndex(m_ofn.nFilterIndex ? m_ofn.nFilterIndex : 1));
    }
    if (ready && !m_strDefExt.IsEmpty()) ready = SUCCEEDED(dialog->SetDefaultExtension(Widen(m_strDefExt).c_str()));
    if (ready && m_szFileName[0]) ready = SUCCEEDED(dialog->SetFileName(Widen(m_szFileName).c_str()));
    if (ready && m_ofn.lpstrTitle) ready = SUCCEEDED(dialog->SetTitle(Widen(m_ofn.lpstrTitle).c_str()));
    FILEOPENDIALOGOPTIONS current = 0;
    if (ready && SUCCEEDED(dialog->GetOptions(&current)))
      ready = SUCCEEDED(dialog->SetOptions(current | VistaOptions(m_ofn.Flags, m_bOpenFileDialog)));
    if (ready) {
      *pbShown = TRUE;
      hr = dialog->Show(hOwner);
      IShellItem* item = nullptr;
      if (SUCCEEDED(hr) && SUCCEEDED(dialog->GetResult(&item)) && item) {
        PWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
          int length = ::WideCharToMultiByte(CP_ACP, 0, path, -1, m_szFileName, sizeof(m_szFileName), nullptr, nullptr);
          if (length > 0) result = IDOK;
          ::CoTaskMemFree(path);
        }
        item->Release();
      }
    }
    dialog->Release();
  }
  if (SUCCEEDED(hrInit)) ::CoUninitialize();
  return result;
}

CString CFileDialog::GetFileName() const {
  CString path(m_szFileName);
  int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}
