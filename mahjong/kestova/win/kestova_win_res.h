// Kestova's window ids, messages and timers.
#pragma once

#include <windows.h>

#include "mahjong/shared/win/table_messages.h"

// Messages to the game dialog beyond the table's shared ones.
constexpr UINT UM_MJ_READY = WM_USER + 100;
constexpr UINT UM_MJ_TRUSTEE = WM_USER + 102;           // wParam 1: without a chat line
constexpr UINT UM_MJ_ACTION_DONE = WM_USER + 107;
constexpr UINT UM_MJ_BANKER_CHALLENGE = WM_USER + 112;
constexpr UINT UM_MJ_EXIT_VOTE = WM_USER + 114;         // wParam 1 request, 2 agree, 3 refuse
constexpr LPARAM MJ_CI_CLAIM_PARAM = 1106;

// Children of the view.
constexpr UINT IDC_MJ_DICE = 11;
constexpr UINT IDC_MJ_TRUSTEE = 104;
constexpr UINT IDC_MJ_PHRASE = 110;
constexpr UINT IDC_MJ_PICTURE = 111;
constexpr UINT IDC_MJ_CHALLENGE = 120;
constexpr UINT IDC_MJ_SNAPSHOT = 122;
constexpr UINT IDC_MJ_FOLD = 123;
constexpr UINT IDC_MJ_EXIT = 124;
constexpr UINT IDC_MJ_CLAIM_PENG = 1207;
constexpr UINT IDC_MJ_CLAIM_GANG = 1208;
constexpr UINT IDC_MJ_CLAIM_HU = 1209;
constexpr UINT IDC_MJ_CLAIM_CI = 1210;
constexpr UINT IDC_MJ_CLAIM_PASS = 1211;
constexpr UINT IDC_MJ_START = 100;
constexpr UINT IDC_MJ_EXIT_REQUEST = 300;
constexpr UINT IDC_MJ_EXIT_CANCEL = 301;
constexpr UINT IDC_MJ_EXIT_AGREE = 302;
constexpr UINT IDC_MJ_EXIT_REFUSE = 303;

// Pictures.
constexpr UINT IDB_MJ_BACKGROUND = 147;
constexpr UINT IDB_MJ_TABLE = 196;
constexpr UINT IDB_MJ_DRAWN_GAME = 169;
constexpr UINT IDB_MJ_START_BACK = 286;
constexpr UINT IDB_MJ_START_BUTTON = 287;
constexpr UINT IDB_MJ_EXIT_BACK = 335;
constexpr UINT IDB_MJ_TASK_BACK = 331;
constexpr UINT IDC_MJ_HAND_CURSOR = 147;
constexpr UINT IDI_MJ_GAME = 128;

// View timers.
constexpr UINT_PTR MJ_TIMER_FLASH = 101;
constexpr UINT_PTR MJ_TIMER_LAST_DISCARD = 102;
constexpr UINT_PTR MJ_TIMER_FLIGHT = 103;
constexpr UINT_PTR MJ_TIMER_NEW_TILE = 104;
constexpr UINT_PTR MJ_TIMER_EQUAL_FIRST = 105;  // 105 man four, 106 man three, 107 woman four, 108 woman three
constexpr UINT_PTR MJ_TIMER_EXPRESSION = 1600;

// The system menu's option item.
constexpr UINT IDM_MJ_GAME_OPTION = 0x0110;
