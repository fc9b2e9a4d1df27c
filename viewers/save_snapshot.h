// save_snapshot.h - the snapshot of both viewers' owner objects (the
// capture document and the main dialog).
//
//   SaveSnapshotAs  asks for a JPEG file name in the Save As dialog and
//                   saves the stored surface at quality 75 under exactly
//                   that name, or says why it did not
#pragma once

#include <afxwin.h>

#include "zorv.h"

// The file dialog: default extension "jpg", OFN_OVERWRITEPROMPT only, the
// one filter "JPEG File (*.jpg)|*.jpg||", no parent, the newer look.  After
// OK the chosen name (in UTF-16, from the newer dialog) goes to the system's
// code page without best-fit mapping: a character the code page lacks saves
// nothing and shows a message box naming the characters.  Otherwise it
// waits for the frame mutex without limit and, when the store holds a
// frame, hands it to ZorvSaveSurfaceToJpegFile; a failure shows the
// library's description and the name.  The boxes (OK only, no icon, caption
// "Error : Could not save snapshot") are owned by hMessageOwner, which may
// be null.  Cancel, a failed wait or an empty store write and show nothing;
// with no mutex (its creation failed) there is no store and nothing is
// saved.
void SaveSnapshotAs(HANDLE hFrameMutex, const ZORV_SURFACE& store, HWND hMessageOwner);
