// Cards written as text in tests, one notation for every card game: "3 4 10 J Q K A 2 sj bj".
// A suit letter (d c h s) after a face picks the suit ("9s", "10h", "Ad"); a face without one
// takes diamonds, clubs, hearts, spades in turn. sj and bj are the small and big jokers.
#pragma once

#include "cards/shared/card_byte.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace card_text {

inline std::vector<BYTE> Parse(const std::string& text) {
  std::vector<BYTE> out;
  int nextSuit[16] = {};
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) {
    if (tok == "sj") { out.push_back(cards::CARD_SMALL_JOKER); continue; }
    if (tok == "bj") { out.push_back(cards::CARD_BIG_JOKER); continue; }
    int suit = -1;
    const char last = tok.back();
    if (tok.size() > 1 && (last == 'd' || last == 'c' || last == 'h' || last == 's')) {
      suit = last == 'd' ? 0 : last == 'c' ? 1 : last == 'h' ? 2 : 3;
      tok.pop_back();
    }
    int face = 0;
    if (tok == "A") face = 1;
    else if (tok == "J") face = 11;
    else if (tok == "Q") face = 12;
    else if (tok == "K") face = 13;
    else if (tok.find_first_not_of("0123456789") == std::string::npos) face = std::stoi(tok);
    if (face < 1 || face > 13) throw std::invalid_argument("bad face " + tok);
    if (suit < 0) suit = nextSuit[face]++ % 4;
    out.push_back(BYTE(suit << 4 | face));
  }
  return out;
}

// One card: "9s", "sj".
inline BYTE Card(const std::string& text) {
  const std::vector<BYTE> one = Parse(text);
  if (one.size() != 1) throw std::invalid_argument("not one card: " + text);
  return one[0];
}

// The notation back, every card with its suit; a byte that is no card is "?" and its value.
inline std::string Text(const std::vector<BYTE>& cardList) {
  static const char* const kFaces[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  const char kSuits[] = "dchs";
  std::string out;
  for (BYTE c : cardList) {
    if (!out.empty()) out += ' ';
    const int suit = c >> 4, face = c & 15;
    if (c == cards::CARD_SMALL_JOKER) out += "sj";
    else if (c == cards::CARD_BIG_JOKER) out += "bj";
    else if (suit < 4 && face >= 1 && face <= 13) out += std::string(kFaces[face - 1]) + kSuits[suit];
    else out += "?" + std::to_string(c);
  }
  return out;
}

}  // namespace card_text
