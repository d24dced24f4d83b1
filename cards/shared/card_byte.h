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

}  // namespace cards
