// stdafx.h - the framework headers every source file of zorvDocumentView
// includes first.
#pragma once

#include <afxwin.h>   // application, frame, document/view, dialogs
#include <afxext.h>   // CStatusBar (brings afxdlgs.h: CFileDialog)
#include <afxdisp.h>  // AfxOleInit, AfxEnableControlContainer
