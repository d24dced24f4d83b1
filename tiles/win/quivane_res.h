// Resource numbers of Quivane.exe.
#pragma once

// Numbers by which the program asks for its dialogs, controls, icon, music and pictures; they have
// to agree with the resources built into it.
#define IDD_GAME_DIALOG 121
#define IDD_SIDE_PANEL 124
#define IDD_GAME_OPTION 160
#define IDC_OPTION_MUSIC 1002
#define IDC_OPTION_SOUND 1006
#define IDI_GAME 146
#define IDR_MUSIC 418

// Board window: surfaces (bitmaps) and textures (PNG pictures as RCDATA).
#define IDB_SCENE 330
#define IDB_SEAT_PANEL 383
#define IDB_SHADOWS 382
#define IDB_TILES 385
#define IDB_SPECIAL_TILES 407
#define IDB_MINI_TILES 380
#define IDB_TIME_FRAME 391
#define IDB_TIME_FILL 392
#define IDT_LINE_H0 164   // 164..168
#define IDT_LINE_V0 169   // 169..173
// A run of 46 pictures, one for each burst frame 0..45: frame 45 is 333 + 45 = 378. The numbers in
// a run must stay consecutive.
#define IDT_BURST0 333    // 333..378
#define IDT_READY 402
#define IDT_DUCK_LAUGH 406
#define IDT_DUCK_CRY 411
#define IDT_DUCK_CRY_SMALL 412
#define IDT_SELECTION 405
#define IDT_RANKS 403
#define IDT_LOSE 410
#define IDT_WIN 401
#define IDT_SCORE_FRAME 409
#define IDT_PARTICLE 393

// Side panel.
#define IDB_PANEL 331
#define IDB_PANEL_PICTURE 414
#define IDB_TIP_FRAME 413
#define IDC_CHAT_INPUT 101
#define IDC_LIST_UP 102
#define IDC_LIST_DOWN 103
#define IDC_CHAT_TAB 104
#define IDC_USER_TAB 105
#define IDC_CHAT_COLOR 106
#define IDC_CHAT_SEND 107
#define IDC_CHAT_CLEAR 108
#define IDC_EMOTICON 109
#define IDC_START 120
// Equal to IDD_GAME_DIALOG without a clash, as control numbers and dialog resources are looked up
// separately.
#define IDC_PRACTICE 121
#define IDC_QUIT 122
#define IDC_OPTIONS 125
#define IDC_CLOSE 126
#define IDC_PROP_COMPASS 140
#define IDC_PROP_REARRANGE 141
#define IDC_PROP_BOMB 142
