/*
 * Draws numbers either from the C runtime's shared generator or from a private state that each
 * call advances.
 */
#include "tiles/core/tile_random.h"

#include <cstdlib>
#include <ctime>

namespace tiles {

void CRuntimeRandom::SeedFromClock() { std::srand(unsigned(std::time(nullptr))); }

int CRuntimeRandom::Next() { return std::rand(); }

int CSeededRandom::Next() {
  state = state * 214013u + 2531011u;
  return int((state >> 16) & 0x7FFF);
}

}  // namespace tiles
