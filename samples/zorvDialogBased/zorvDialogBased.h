// zorvDialogBased.h - the application: runs the main dialog modally and ends.
#pragma once

#include "resource.h"

class CZorvDialogBasedApp : public CWinApp {
public:
    CZorvDialogBasedApp();

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CZorvDialogBasedApp theApp;
