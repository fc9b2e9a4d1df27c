// Resource ids of the framework tests' own resources.
#ifndef ZORV_TESTS_FRAMEWORK_TEST_RESOURCES_H
#define ZORV_TESTS_FRAMEWORK_TEST_RESOURCES_H

#define IDD_BIND 201     // hidden template with a combo box, a label, buttons
#define IDD_VISIBLE 202  // the same with WS_VISIBLE in the template
#define IDD_CLASSIC 203  // a DIALOG (not DIALOGEX) template
#define IDC_COMBO 1004
#define IDC_LABEL 1010
#define IDC_START 1000

#define IDR_TESTFRAME 128  // menu, accelerators, icon, document string
#define ID_TEST_VIEWCMD 32800
#define ID_TEST_DOCCMD 32801
#define ID_TEST_FRAMECMD 32802
#define ID_TEST_APPCMD 32803
#define ID_TEST_SHAREDCMD 32804
#define ID_TEST_NOPROMPT 32805
#define IDS_TEST_REGKEY 300

#endif
