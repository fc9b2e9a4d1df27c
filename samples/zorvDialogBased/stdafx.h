// stdafx.h - the framework headers every source file of zorvDialogBased
// includes first.
#pragma once

#include <afxwin.h>   // application, dialogs, controls
#include <afxdlgs.h>  // CFileDialog
#include <afxdisp.h>  // AfxEnableControlContainer
