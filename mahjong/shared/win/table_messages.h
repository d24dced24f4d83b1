// Messages the table's controls post to the game dialog (the application's main window).
#pragma once

#include <windows.h>

constexpr UINT UM_MJ_DISCARD = WM_USER + 101;        // wParam: the tile
constexpr UINT UM_MJ_OPTION_PICKED = WM_USER + 106;
constexpr UINT UM_MJ_PHRASE = WM_USER + 108;         // wParam: the phrase's sound id
constexpr UINT UM_MJ_PICTURE = WM_USER + 109;        // wParam: the picture number
constexpr UINT UM_MJ_CLAIM = WM_USER + 300;          // wParam: the action bit; lParam 1106 for ci
constexpr UINT UM_MJ_DEAL = WM_USER + 401;           // the dice are done (Dremasol, Bortelan)
constexpr UINT UM_MJ_DICE_SOUND = WM_USER + 403;     // between Bortelan's two throws
constexpr UINT UM_MJ_DICE_DONE = WM_USER + 404;      // the dice are done (Kestova)

constexpr UINT_PTR MJ_TIMER_DICE_FRAME = 203;
constexpr UINT_PTR MJ_TIMER_DICE_PAUSE = 204;
constexpr UINT_PTR MJ_TIMER_BUTTON_FADE = 0x401;
