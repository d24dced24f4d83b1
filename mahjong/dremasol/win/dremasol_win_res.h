// Dremasol's window ids and messages beyond Kestova's.
#pragma once

#include "mahjong/kestova/win/kestova_win_res.h"

namespace dremasol {

constexpr UINT UM_MJ_READY_WITH_OPTION = WM_USER + 115;
constexpr UINT UM_MJ_ROUND_LIMIT = WM_USER + 116;  // wParam 1: limited rounds

constexpr UINT IDC_MJ_OPERATE = 10;
constexpr UINT IDC_MJ_START_OPTION = 1201;
constexpr UINT IDC_MJ_NO_LIMIT = 1202;
constexpr UINT IDC_MJ_LIMIT = 1203;

constexpr UINT IDB_MJ_START = 164;
constexpr UINT IDB_MJ_START_OPTION = 279;
constexpr UINT IDB_MJ_NO_LIMIT = 167;
constexpr UINT IDB_MJ_LIMIT = 168;

}  // namespace dremasol
