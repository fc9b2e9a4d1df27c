// resource.h - identifiers of zorvDocumentView's own resources.
//
// The framework's standard commands, indicators and strings (ID_FILE_NEW,
// ID_APP_EXIT, ID_INDICATOR_CAPS, AFX_IDS_APP_TITLE, ...) keep their
// standard numbers and come from afxres.h.
#pragma once

#define IDD_ABOUTBOX 100
#define IDP_OLE_INIT_FAILED 100
#define IDR_MAINFRAME 128

#define ID_ACQUISITION_START 32773
#define ID_ACQUISITION_STOP 32774
#define ID_ACQUISITION_TAKESNAPSHOT 32775
