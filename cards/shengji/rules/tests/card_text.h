// Cards written as text in the tests: suit letter D C H S, then A 2..9 T J Q K; XS and XB are
// the small and big jokers. "S9 S9 H5" is three cards.
#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace cardtext {

inline std::uint8_t Card(const std::string& t) {
  if (t == "XS") return 0x4E;
  if (t == "XB") return 0x4F;
  if (t.size() != 2) throw std::invalid_argument("card text: " + t);
  const std::string suits = "DCHS";
  const std::string faces = "A23456789TJQK";
  const auto s = suits.find(t[0]);
  const auto f = faces.find(t[1]);
  if (s == std::string::npos || f == std::string::npos)
    throw std::invalid_argument("card text: " + t);
  return std::uint8_t((s << 4) | (f + 1));
}

inline std::vector<std::uint8_t> Cards(const std::string& text) {
  std::vector<std::uint8_t> out;
  std::istringstream in(text);
  for (std::string t; in >> t;) out.push_back(Card(t));
  return out;
}

inline std::string Text(const std::vector<std::uint8_t>& cards) {
  const std::string suits = "DCHS";
  const std::string faces = "A23456789TJQK";
  std::string out;
  for (std::uint8_t c : cards) {
    if (!out.empty()) out += ' ';
    if (c == 0x4E) out += "XS";
    else if (c == 0x4F) out += "XB";
    else if ((c >> 4) < 4 && (c & 15) >= 1 && (c & 15) <= 13)
      out += std::string{suits[c >> 4], faces[(c & 15) - 1]};
    else {
      out += '?';
      out += std::to_string(c);
    }
  }
  return out;
}

}  // namespace cardtext
