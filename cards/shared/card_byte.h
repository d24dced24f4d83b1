// The card byte shared by every card program: suit in the high nibble, face in the low.
#pragma once

#include "wire/types.h"

namespace cards {

constexpr BYTE CARD_SUIT_MASK = 0xF0;
constexpr BYTE CARD_FACE_MASK = 0x0F;

constexpr BYTE SUIT_DIAMONDS = 0x00;
constexpr BYTE SUIT_CLUBS = 0x10;
constexpr BYTE SUIT_HEARTS = 0x20;
constexpr BYTE SUIT_SPADES = 0x30;
constexpr BYTE SUIT_JOKER = 0x40;

constexpr BYTE CARD_SMALL_JOKER = 0x4E;
constexpr BYTE CARD_BIG_JOKER = 0x4F;
// Display only: a card shown by its back, and a skipped place in a row.
constexpr BYTE CARD_FACE_DOWN = 0x00;
constexpr BYTE CARD_GAP = 0xFF;

constexpr BYTE CardSuit(BYTE card) { return BYTE(card & CARD_SUIT_MASK); }
constexpr BYTE CardFace(BYTE card) { return BYTE(card & CARD_FACE_MASK); }
constexpr bool IsJoker(BYTE card) { return card == CARD_SMALL_JOKER || card == CARD_BIG_JOKER; }

// A card that can occur in a deck (what rule engines accept from outside).
constexpr bool IsValidCard(BYTE card) {
  if (IsJoker(card)) return true;
  return CardSuit(card) <= SUIT_SPADES && CardFace(card) >= 1 && CardFace(card) <= 13;
}

// What a displayed row may hold: a card, a back or a gap.
constexpr bool IsDisplayCard(BYTE card) { return card == CARD_FACE_DOWN || card == CARD_GAP || IsValidCard(card); }

// The card bitmap: 13 x 5 equal cells, the four suits in rows 0-3 (ace to king), row 4 the two
// jokers, the back in use and further backs no row draws.
constexpr int CARD_CELL_COLUMNS = 13;
constexpr int CARD_CELL_ROWS = 5;
constexpr int CARD_BACK_ROW = 4;
constexpr int CARD_BACK_COLUMN = 2;

struct tagCardCell {
  int row;
  int column;
};

// The cell a card is drawn from; a back for 0, for a row drawn by backs and for any byte that is
// no card (so a damaged byte can never reach outside the bitmap).
constexpr tagCardCell CardCell(BYTE card, bool showFaces = true) {
  if (!showFaces || !IsValidCard(card)) return {CARD_BACK_ROW, CARD_BACK_COLUMN};
  if (IsJoker(card)) return {CARD_BACK_ROW, CardFace(card) % 14};
  return {card >> 4, CardFace(card) - 1};
}

}  // namespace cards
