/*
 * Turns one user record into what a list row shows: the text of a cell, the row's place in the
 * sort order, its picture and its text colour. The functions keep no state between calls and work
 * from the record and the few values passed with it. Cell text and sort order are two separate
 * switches over the same column ids, so a column added to one does not appear in the other by
 * itself.
 */
#include "lobby/rooms/user_list_cells.h"

#include <cstdio>
#include <cstring>

#include "lobby/rooms/rank_titles.h"

std::string UserListCellText(WORD id, const tagUserData& user, const CRankTitles* titles) {
  // Starting empty gives the answer for an unknown id and for a case whose condition fails. Longer
  // text is cut at 511 bytes.
  char text[512] = "";
  // Counts from outside: summed wide, so hostile values cannot overflow.
  const long long plays = (long long)user.lWins + user.lLosses + user.lDraws + user.lEscapes;
  // Leaves the cell empty when there is nothing to show. 1 of 3 plays gives "33.33%", 1 of 20
  // gives " 5.00%" with a leading space from the width, and 1 of 20000 is 0.005, below the limit,
  // so it stays empty.
  auto rate = [&](long long part) {
    if (part < 1 || plays <= 0) return;
    const double value = double(part) * 100.0 / double(plays);
    if (value >= 0.01) std::snprintf(text, sizeof(text), "%5.2f%%", value);
  };
  switch (id) {
    case 1: std::snprintf(text, sizeof(text), "%ld", long(user.dwAccountNo)); break;
    case 2: std::snprintf(text, sizeof(text), "%ld", long(user.dwPlayNo)); break;
    case 3: std::snprintf(text, sizeof(text), "%s", user.szUserName); break;
    case 9: std::snprintf(text, sizeof(text), "%s", user.szMotto); break;
    case 10: std::snprintf(text, sizeof(text), "%ld", long(user.lBonusValue)); break;
    case 11: std::snprintf(text, sizeof(text), "%s", user.szRemark); break;
    case 101:
      // Tables count from 0 in the record and from 1 on screen, so table 0 shows as "  1". A user
      // without a game number gets no table.
      if (user.wTableNo != INVALID_TABLE && user.dwPlayNo != 0) std::snprintf(text, sizeof(text), "%3d", user.wTableNo + 1);
      break;
    case 200: std::snprintf(text, sizeof(text), "%ld", long(user.lWins)); break;
    case 201: std::snprintf(text, sizeof(text), "%ld", long(user.lLosses)); break;
    case 202: std::snprintf(text, sizeof(text), "%ld", long(user.lDraws)); break;
    case 203: std::snprintf(text, sizeof(text), "%ld", long(user.lEscapes)); break;
    case 204: rate(user.lWins); break;
    case 205: rate(user.lLosses); break;
    case 206: rate(user.lDraws); break;
    case 207: rate(user.lEscapes); break;
    case 209: std::snprintf(text, sizeof(text), "%ld", long(user.lPointsAux2)); break;
    case 210: std::snprintf(text, sizeof(text), "%ld", long(user.lPointsAux1)); break;
    case 211: std::snprintf(text, sizeof(text), "%ld", long(user.lPoints)); break;
    case 212: std::snprintf(text, sizeof(text), "%lld", plays); break;
    case 213: std::snprintf(text, sizeof(text), "%ld", long(user.lExp)); break;
    case 214:
      if (titles != nullptr) std::snprintf(text, sizeof(text), "%s", titles->TitleFor(user.lPoints));
      break;
    default: break;
  }
  return text;
}


namespace {

// Compares instead of subtracting, so values far apart cannot overflow and unsigned ones cannot
// wrap.
template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int OrderText(const char* a, std::size_t aSize, const char* b, std::size_t bSize) {
  // Bytewise, unsigned, bounded by the fields.
  const std::size_t aLen = strnlen(a, aSize), bLen = strnlen(b, bSize);
  // The shared length is compared first and the lengths break a tie, so "ab" comes before "abc".
  // The result is brought to -1, 0 or 1, as memcmp promises only a sign.
  const int c = std::memcmp(a, b, aLen < bLen ? aLen : bLen);
  return c != 0 ? (c < 0 ? -1 : 1) : Order(aLen, bLen);
}

long long Plays(const tagUserData& u) { return (long long)u.lWins + u.lLosses + u.lDraws + u.lEscapes; }

// A rate as a fraction compared by cross-multiplying, so no division by zero and no rounding.
int OrderRate(long long aPart, long long aWhole, long long bPart, long long bWhole) {
  if (aWhole <= 0) aPart = 0, aWhole = 1;
  if (bWhole <= 0) bPart = 0, bWhole = 1;
  return Order((long double)aPart * bWhole, (long double)bPart * aWhole);
}

}  // namespace

int CompareUserRows(const tagUserData& a, bool aOwn, const tagUserData& b, bool bOwn, WORD columnId, BYTE direction) {
  // These early returns skip the direction applied at the end, which is what holds the own user
  // and the groups of the name column in place when the order is reversed.
  if (aOwn != bOwn) return aOwn ? -1 : 1;
  if (columnId == 3) {
    if (a.cbAdminLevel != b.cbAdminLevel) return a.cbAdminLevel > b.cbAdminLevel ? -1 : 1;
    const bool aFriend = a.cbRelation == RELATION_FRIEND, bFriend = b.cbRelation == RELATION_FRIEND;
    if (aFriend != bFriend) return aFriend ? -1 : 1;
    if (a.cbVipLevel != b.cbVipLevel) return a.cbVipLevel > b.cbVipLevel ? -1 : 1;
  }
  int result = 0;
  switch (columnId) {
    case 3: result = OrderText(a.szUserName, sizeof(a.szUserName), b.szUserName, sizeof(b.szUserName)); break;
    case 9: result = OrderText(a.szMotto, sizeof(a.szMotto), b.szMotto, sizeof(b.szMotto)); break;
    case 11: result = OrderText(a.szRemark, sizeof(a.szRemark), b.szRemark, sizeof(b.szRemark)); break;
    case 301: result = OrderText(a.szClubName, sizeof(a.szClubName), b.szClubName, sizeof(b.szClubName)); break;
    case 1: result = Order(a.dwAccountNo, b.dwAccountNo); break;
    case 2: result = Order(a.dwPlayNo, b.dwPlayNo); break;
    case 10: result = Order(a.lBonusValue, b.lBonusValue); break;
    case 101: result = Order(a.wTableNo, b.wTableNo); break;
    case 200: result = Order(a.lWins, b.lWins); break;
    case 201: result = Order(a.lLosses, b.lLosses); break;
    case 202: result = Order(a.lDraws, b.lDraws); break;
    case 203: result = Order(a.lEscapes, b.lEscapes); break;
    case 209: result = Order(a.lPointsAux2, b.lPointsAux2); break;
    // The title is looked up from the points, so both columns share one order.
    case 211:
    case 214: result = Order(a.lPoints, b.lPoints); break;
    case 212: result = Order(Plays(a), Plays(b)); break;
    case 213: result = Order(a.lExp, b.lExp); break;
    case 204:
      // Wins are ranked against wins plus losses only, so draws and escapes do not move the row: 3
      // wins, 1 loss and 4 draws rank as 3/4.
      result = OrderRate(a.lWins, (long long)a.lWins + a.lLosses, b.lWins, (long long)b.lWins + b.lLosses);
      break;
    case 207: result = OrderRate(a.lEscapes, Plays(a), b.lEscapes, Plays(b)); break;
    // Such columns call all rows equal apart from the own user, so a stable sort leaves the others
    // in the order they had.
    default: return 0;
  }
  return direction == 1 ? result : -result;
}

// The first test that holds decides the row, so a detested master gets the picture of a detested
// user. Admin level 1 with state 3 gives row 8 and column 2, index 8 * 6 + 2 = 50. With both parts
// clamped the index stays within 0 to 59.
int UserIconIndex(const tagUserData& user) {
  int row = 0;
  if (user.dwRestrictBits & USER_RIGHT_ICON_ROW9) row = 9;
  else if (user.cbRelation == RELATION_FRIEND) row = 1;
  else if (user.cbRelation == RELATION_DETESTED) row = 2;
  else if (user.cbAdminLevel != 0) row = user.cbAdminLevel + 7;
  else if (user.cbVipLevel != 0) row = user.cbVipLevel + 2;
  // Orders and statuses come from outside: past the pictures they take the last one.
  if (row >= USER_ICON_ROWS) row = USER_ICON_ROWS - 1;
  int column = user.cbState == 0 ? 0 : user.cbState - 1;
  if (column >= USER_ICONS_PER_ROW) column = USER_ICONS_PER_ROW - 1;
  return row * USER_ICONS_PER_ROW + column;
}

COLORREF UserListTextColour(int columnIndex, WORD columnId, const tagUserData& user, bool focused) {
  // Tested first, so a member's name loses its red on the focused row, where the background is
  // dark.
  if (focused) return USER_LIST_FOCUS_TEXT;
  if (user.cbVipLevel != 0 && ((columnIndex == 0 && columnId == 3) || (columnIndex != 0 && columnId == 2)))
    return USER_LIST_MEMBER_TEXT;
  return USER_LIST_TEXT;
}
