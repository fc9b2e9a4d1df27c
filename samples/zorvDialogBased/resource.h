// resource.h - resource ids of zorvDialogBased (only #defines, for windres).
#ifndef ZORV_DIALOGBASED_RESOURCE_H
#define ZORV_DIALOGBASED_RESOURCE_H

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_ZORVDIALOGBASED_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_START_BUTTON 1000
#define IDC_STOP_BUTTON 1001
#define IDC_SNAPSHOT_BUTTON 1002
#define IDC_PICTURE 1003

// Command id of the About item in the system menu; system commands keep
// their four low bits free, so it must be a multiple of 16 below 0xF000.
#define IDM_ABOUTBOX 0x0010

#endif  // ZORV_DIALOGBASED_RESOURCE_H
