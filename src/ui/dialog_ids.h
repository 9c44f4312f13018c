// ui/dialog_ids.h
// Control identifiers of the dialog templates in varnobe.rc. Included by the resource script, so it holds
// nothing but #define lines.
#pragma once

#define IDC_ACCEPT 1001
#define IDC_DECLINE 1003
#define IDC_PAGE_TEXT 1005
#define IDC_PROGRESS_FRAME 1007
#define IDC_PROMPT 1009
#define IDC_STATUS 1011
#define IDC_BROWSE 1013
#define IDC_FOLDER 1015
#define IDC_LANGUAGES 1017
#define IDC_PASSWORD 1019

#define IDI_VARNOBE 1
