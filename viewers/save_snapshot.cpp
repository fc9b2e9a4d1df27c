#include "save_snapshot.h"

#include <afxdlgs.h>

#include <string>
#include <vector>

#include "latest_frame_store.h"
#include "snapshot_name.h"

namespace {

const wchar_t kSnapshotFailureCaption[] = L"Error : Could not save snapshot";

// The chosen file's name in UTF-16: the newer dialog's result item where
// there is one.  With the classic dialog only, the dialog's own path; in a
// multi-byte build the system has made that from the name with its best-fit
// mapping already.
CStringW ChosenFileName(CFileDialog& fileDlg) {
    CStringW name(fileDlg.GetPathName());
    IFileSaveDialog* saveDlg = fileDlg.GetIFileSaveDialog();
    if (!saveDlg) return name;
    IShellItem* item = nullptr;
    if (SUCCEEDED(saveDlg->GetResult(&item)) && item) {
        PWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
            name = path;
            ::CoTaskMemFree(path);
        }
        item->Release();
    }
    saveDlg->Release();
    return name;
}

// The boxes are in UTF-16 in both character sets, so that the name shows as
// it was chosen.
void ReportSnapshotFailure(HWND hOwner, const CStringW& text) {
    ::MessageBoxW(hOwner, text, kSnapshotFailureCaption, MB_OK);
}

CStringW UnrepresentableNameText(const CStringW& name, const std::vector<std::wstring>& characters,
                                 UINT codePage) {
    CStringW list;
    for (const std::wstring& character : characters) {
        if (!list.IsEmpty()) list += L' ';
        list += character.c_str();
    }
    CStringW text;
    text.Format(
        L"The snapshot was not saved.\n\nThe capture library takes file names in the system's code page "
        L"(%u), which has no place for these characters of the name: %ls\n\n%ls\n\n"
        L"Please choose another name or folder.",
        codePage, list.GetString(), name.GetString());
    return text;
}

CStringW SaveFailedText(const CStringW& name, ZORV_STATUS status) {
    // The description is the library's own static text; it is not freed.
    const CStringW description(ZORV_STATUS_DESCRIPTION(status));
    CStringW text;
    text.Format(L"The snapshot could not be saved as\n%ls\n\n%ls", name.GetString(), description.GetString());
    return text;
}

}  // namespace

void SaveSnapshotAs(HANDLE hFrameMutex, const ZORV_SURFACE& store, HWND hMessageOwner) {
    CFileDialog fileDlg(FALSE, _T("jpg"), nullptr, OFN_OVERWRITEPROMPT, _T("JPEG File (*.jpg)|*.jpg||"),
                        nullptr, 0, TRUE);
    if (fileDlg.DoModal() != IDOK) return;
    if (!hFrameMutex) return;
    const CStringW name = ChosenFileName(fileDlg);
    // The library takes an 8-bit path in the system's code page: the chosen
    // name exactly, or no file at all.
    const UINT codePage = ::GetACP();
    const NarrowedFileName path = NarrowFileName(name.GetString(), codePage);
    if (!path.unrepresentable.empty()) {
        ReportSnapshotFailure(hMessageOwner, UnrepresentableNameText(name, path.unrepresentable, codePage));
        return;
    }
    ZORV_STATUS status = ZORV_STATUS_SUCCESS;
    // The frame saved is the one in the store once the mutex is held.
    UseLatestSurface(hFrameMutex, store, [&](const ZORV_SURFACE& surface) {
        status = ZorvSaveSurfaceToJpegFile(path.bytes.c_str(), &surface, 75);
    });
    // Told once the mutex is released, so frames keep arriving meanwhile.
    if (status != ZORV_STATUS_SUCCESS) ReportSnapshotFailure(hMessageOwner, SaveFailedText(name, status));
}
