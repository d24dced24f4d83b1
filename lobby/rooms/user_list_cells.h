// The room user list's cell texts: each column the room server names by an id shows one field
// of the user's record.
#pragma once

#include <string>

#include "wire/user_records.h"

class CRankTitles;

// Empty for ids the list does not know; the rank title (214) is empty without prepared titles.
std::string UserListCellText(WORD columnId, const tagUserData& user, const CRankTitles* titles = nullptr);

// The order of two rows of the user list sorted by a column: negative when `a` comes first,
// positive when `b` does, 0 when the column does not tell them apart. The own user is always
// first. By name (column 3) masters come first, then friends, then members by order, whatever
// the direction; then the names. Direction 1 keeps the order, 0 reverses it. Columns without
// an order (205, 206, 210 and unknown ids) give 0.
int CompareUserRows(const tagUserData& a, bool aOwn, const tagUserData& b, bool bOwn, WORD columnId, BYTE direction);

// The status picture of a row: a row of six pictures chosen by who the user is (9 right bit
// 0x10000000, 1 friend, 2 detested, 7 + master order, 2 + member order, else 0; kept within the
// ten rows), the picture in it by the status (1 to 6; 0 counts as 1).
constexpr int USER_ICON_ROWS = 10;
constexpr int USER_ICONS_PER_ROW = 6;
constexpr DWORD USER_RIGHT_ICON_ROW9 = 0x10000000;
int UserIconIndex(const tagUserData& user);

// Colours of a cell: the focused row white on dark blue; a member's name red (in the first
// column when it shows the name, in other columns when they show the game number); else black.
constexpr COLORREF USER_LIST_FOCUS_BACK = 0x6A240A;
constexpr COLORREF USER_LIST_FOCUS_TEXT = 0xFFFFFF;
constexpr COLORREF USER_LIST_MEMBER_TEXT = 0x0000FF;
constexpr COLORREF USER_LIST_TEXT = 0x000000;
COLORREF UserListTextColour(int columnIndex, WORD columnId, const tagUserData& user, bool focused);
