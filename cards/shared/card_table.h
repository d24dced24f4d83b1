// What the card tables of Dove and Ferrundo share away from their windows: the players' names
// cut to the result records' fields, the result rows' win, loss or draw picture, and the own
// hand's card spacing of the settings.
#pragma once

#include <cstddef>
#include <cstring>

#include "wire/user_records.h"

namespace cards {

// The result pictures' cells, in the order both programs' bitmaps hold them.
constexpr int RESULT_CELL_WIN = 0;
constexpr int RESULT_CELL_LOSE = 1;
constexpr int RESULT_CELL_DRAW = 2;
constexpr int RESULT_CELLS = 3;

inline int ResultCell(long long score) {
  return score > 0 ? RESULT_CELL_WIN : score < 0 ? RESULT_CELL_LOSE : RESULT_CELL_DRAW;
}

// Copies at most `size` - 1 bytes of a GBK text of at most `textSize` bytes (it need not end in
// a zero) into `to`, zero-filled; never cuts a double-byte character in half.
inline void CopyGbkText(char* to, std::size_t size, const char* text, std::size_t textSize) {
  if (to == nullptr || size == 0) return;
  std::memset(to, 0, size);
  if (text == nullptr) return;
  std::size_t n = strnlen(text, textSize);
  if (n > size - 1) n = size - 1;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < n;) {
    const std::size_t width = static_cast<unsigned char>(text[i]) >= 0x81 ? 2 : 1;
    if (i + width > n) break;
    i += width;
    keep = i;
  }
  std::memcpy(to, text, keep);
}

// A player's name into a result record's field of 32; a missing player leaves it empty.
inline void CopyPlayerName(char (&to)[32], const tagUserData* user) {
  if (user == nullptr) {
    std::memset(to, 0, sizeof(to));
    return;
  }
  CopyGbkText(to, sizeof(to), user->szUserName, sizeof(user->szUserName));
}

// The own hand's spacing the settings dialogs offer; anything else (an old or edited profile)
// becomes the program's default.
constexpr long CARD_SPACING_MIN = 10;
constexpr long CARD_SPACING_MAX = 25;

inline DWORD ClampCardSpacing(long spacing, DWORD fallback) {
  return spacing < CARD_SPACING_MIN || spacing > CARD_SPACING_MAX ? fallback : static_cast<DWORD>(spacing);
}

}  // namespace cards
