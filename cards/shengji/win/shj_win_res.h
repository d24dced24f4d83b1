// Resource and child ids of the Shengji programs' windows: dialog templates and their controls,
// the view's children and the pictures the windows load (generated into each program's res/).
#pragma once

#define IDI_SHJ_GAME 128
#define IDB_SHJ_CARDS 200
#define IDC_SHJ_HAND_CURSOR 149

#define IDD_SHJ_SETTINGS 175
#define IDD_SHJ_LEAVE_REQUEST 179
#define IDD_SHJ_LEAVE_REPLY 183
#define IDC_SHJ_ALLOW_LOOKON 1001
#define IDC_SHJ_ENABLE_SOUND 1002
#define IDC_SHJ_CARD_SPACE 1009
#define IDC_SHJ_LEAVE_REASON 1010
#define IDC_SHJ_REPLY_QUESTION 1001
#define IDC_SHJ_REPLY_REASON 1002

// The view's children.
#define IDC_SHJ_SCORE_WND 10
#define IDC_SHJ_CALL_BAR 11
#define IDC_SHJ_BOTTOM_WND 12
#define IDC_SHJ_SEAT_ROW_FIRST 20
#define IDC_SHJ_HAND 60
#define IDC_SHJ_CHOOSER 70
#define IDC_SHJ_BT_START 100
#define IDC_SHJ_BT_PLAY 101
#define IDC_SHJ_BT_PROMPT 102
#define IDC_SHJ_BT_BURY 103
#define IDC_SHJ_BT_SHOW_BOTTOM 200
#define IDC_SHJ_BT_LEAVE 201
#define IDC_SHJ_BT_LAST_TRICK 202
#define IDC_SHJ_BT_TRUSTEE 203
// The call bar's buttons.
#define IDC_SHJ_CALL_FIRST 100

// Pictures.
#define IDB_SHJ_VIEW_BACK 147
#define IDB_SHJ_BANKER 148
#define IDB_SHJ_SCORE_BACK 160
#define IDB_SHJ_SUIT_ICONS 169
#define IDB_SHJ_BOTTOM_BACK 171
#define IDB_SHJ_TABLE 173
#define IDB_SHJ_INFO_PANEL 174
#define IDB_SHJ_POINT_CARDS 175
#define IDB_SHJ_RESULT_ICONS 182
#define IDB_SHJ_CHOOSER_BACK 188

// The system menu's settings item.
#define IDM_SHJ_GAME_OPTION 0x0110
