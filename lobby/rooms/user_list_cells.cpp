#include "lobby/rooms/user_list_cells.h"

#include <cstdio>

std::string UserListCellText(WORD id, const tagUserData& user) {
  char text[512] = "";
  // Counts from outside: summed wide, so hostile values cannot overflow.
  const long long plays = (long long)user.lWins + user.lLosses + user.lDraws + user.lEscapes;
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
    default: break;
  }
  return text;
}

