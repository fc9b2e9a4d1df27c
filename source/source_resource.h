// source_resource.h - resource ids of the source selection dialog, shared by
// both viewers' resource scripts and code.  Only #defines, so that windres
// can include it.
#ifndef ZORV_SOURCE_RESOURCE_H
#define ZORV_SOURCE_RESOURCE_H

#define IDD_SOURCE_SELECTION 103

#define IDC_BOARD_COMBO 1004
#define IDC_INPUT_COMBO 1005
#define IDC_STANDARD_COMBO 1006

#endif  // ZORV_SOURCE_RESOURCE_H
