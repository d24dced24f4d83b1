// Arbitrary boards and coordinates through the link check: no crash, no read off the board, and
// every answer agrees with the reference search.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tiles/core/link_rules.h"
#include "tiles/core/tests/link_oracle.h"

using namespace tiles;

namespace {

LONG ReadLong(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  // Mostly small values, so that many probes land on the board.
  if ((v & 0x80000000u) == 0) v %= 24;
  return LONG(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(tagTileBoard) + 16) return 0;
  tagTileBoard board;
  std::memcpy(board.cells, data, sizeof(board.cells));
  // Half the byte values mean empty, so that routes exist, and most others fold into a few
  // kinds, so that equal pairs are common; the rest stay as they are, unknown values included.
  for (BYTE& cell : board.cells) {
    if (cell >= 0x80)
      cell = TILE_EMPTY;
    else if (cell < 0x70)
      cell = BYTE(cell % 5);
  }
  const uint8_t* p = data + sizeof(board.cells);
  const tagTilePoint a{ReadLong(p), ReadLong(p + 4)};
  const tagTilePoint b{ReadLong(p + 8), ReadLong(p + 12)};

  CTilePath path;
  tagTilePoint c1{}, c2{};
  const bool linked = FindLinkPath(board, a, b, path, c1, c2);
  if (linked != tiles_test::OracleLinkable(board, a, b)) std::abort();
  if (linked) {
    int turns = -1;
    if (tiles_test::CheckPath(board, a, b, path, turns)[0] != '\0') std::abort();
    if (turns != tiles_test::OracleFewestTurns(board, a, b)) std::abort();
  } else if (path.GetCount() != 0 || !IsNoTilePoint(c1) || !IsNoTilePoint(c2)) {
    std::abort();
  }

  tagTilePoint first{}, second{};
  if (FindHintPair(board, first, second) && !tiles_test::OracleLinkable(board, first, second)) std::abort();
  return 0;
}
