// Rank titles of the user list's column 214: a title for a score, prepared per game and server
// type (a coin room ranks by wealth, a score room by skill). The titles are the lobby's own.
#pragma once

#include <cstdint>

#include "wire/types.h"

class CRankTitles {
 public:
  // The game's client program name without extension, and the room's server type.
  void Prepare(const char* game, WORD serverType);
  bool IsPrepared() const { return prepared_; }
  // Empty before Prepare.
  const char* TitleFor(std::int64_t score) const;

 private:
  bool prepared_ = false;
  bool coins_ = false;
};
