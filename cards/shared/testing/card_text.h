// Cards written as text in tests: "3 4 10 J Q K A 2 sj bj", a suit letter (d c h s) after a face
// picks the suit, else the faces take diamonds, clubs, hearts, spades in turn.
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
    else face = std::stoi(tok);
    if (face < 1 || face > 13) throw std::invalid_argument("bad face " + tok);
    if (suit < 0) suit = nextSuit[face]++ % 4;
    out.push_back(BYTE(suit << 4 | face));
  }
  return out;
}

}  // namespace card_text
