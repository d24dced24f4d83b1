// Resource ids of Ferrundo's windows (dialog templates and their controls); the pictures come
// with the program's picture script (res/ferrundo_res.h).
#pragma once

#define IDD_FER_SETTINGS 207

// The settings dialog's controls.
#define IDC_FER_ENABLE_SOUND 1003
#define IDC_FER_ALLOW_LOOKON 1004
#define IDC_FER_CARD_SPACE 1007

// The seats' video windows: 70 + view seat.
#define IDC_FER_VIDEO_FIRST 70

// The system menu's settings item.
#define IDM_FER_GAME_OPTION 0x0110
