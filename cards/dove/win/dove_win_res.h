// Resource ids of Dove's windows (dialog templates and their controls) and the pictures the view
// loads; the pictures themselves come with the program's picture script.
#pragma once

#define IDI_DDZ_GAME 128

#define IDD_DDZ_RESULT 156
#define IDD_DDZ_SETTINGS 175

// The settings dialog's controls.
#define IDC_DDZ_DEASIL_ORDER 1000
#define IDC_DDZ_ALLOW_LOOKON 1001
#define IDC_DDZ_ENABLE_SOUND 1002
#define IDC_DDZ_CARD_SPACE 1009

// The view's pictures.
#define IDB_DDZ_VIEW_BACK 150
#define IDB_DDZ_VIEW_TABLE 187
#define IDB_DDZ_BOMB 194
#define IDB_DDZ_RESULT 156
#define IDB_DDZ_RESULT_CELLS 200

// The seats' video windows: 200 + view seat.
#define IDC_DDZ_VIDEO_FIRST 200

// The system menu's settings item.
#define IDM_DDZ_GAME_OPTION 0x0110
