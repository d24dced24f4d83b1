// Bortelan's window ids, messages and timers.
#pragma once

#include <windows.h>

#include "mahjong/shared/win/table_messages.h"

// Messages to the game dialog beyond the table's shared ones.
constexpr UINT UM_MJ_READY = WM_USER + 100;
constexpr UINT UM_MJ_TRUSTEE = WM_USER + 102;  // wParam 1: without a chat line
constexpr UINT UM_MJ_ACTION_DONE = WM_USER + 107;

// Children of the view.
constexpr UINT IDC_MJ_OPERATE = 10;
constexpr UINT IDC_MJ_DICE = 11;
constexpr UINT IDC_MJ_START = 100;
constexpr UINT IDC_MJ_TRUSTEE = 104;
constexpr UINT IDC_MJ_VIDEO = 300;  // + seat

// Pictures.
constexpr UINT IDB_MJ_BACKGROUND = 147;
constexpr UINT IDB_MJ_TABLE = 196;
constexpr UINT IDB_MJ_DRAWN_GAME = 168;
constexpr UINT IDB_MJ_START_BUTTON = 164;
constexpr UINT IDI_MJ_GAME = 128;

// View timers.
constexpr UINT_PTR MJ_TIMER_FLASH = 101;
constexpr UINT_PTR MJ_TIMER_LAST_DISCARD = 102;
constexpr UINT_PTR MJ_TIMER_MOVE = 103;

// The system menu's option item.
constexpr UINT IDM_MJ_GAME_OPTION = 0x0110;
