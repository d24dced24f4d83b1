// Arbitrary rows, settings and mouse steps over the card row: nothing may read or write outside
// the row, and what the row reports must stay consistent with itself.
#include "cards/shared/card_gesture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Input runs out quietly: once size is 0, Byte returns 0 for good, so a step cut off halfway still
// gets all its arguments. An empty input therefore builds a strip and ends without any step.
struct CReader {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  // Takes the high byte first: 00 00 01 00 gives 256, and four FF bytes give -1, so negative and
  // extreme values are reachable.
  int Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return int(v);
  }
  // Mostly small coordinates, so points land on the row as well as far away.
  int Coord() { return (Byte() & 1) ? Int() : int(Byte()) * 4 - 200; }
};

// Aborts instead of using assert, which does nothing under NDEBUG, so a broken rule stops the run
// in every build.
void Check(bool condition) {
  if (!condition) std::abort();
}

// Runs after each step. Both buffers hold exactly CARD_STRIP_MAX bytes, so the count is checked
// first and a longer copy would leave the array.
void CheckRow(const cards::CCardStrip& strip) {
  Check(strip.GetCount() <= cards::CARD_STRIP_MAX);
  BYTE cards[cards::CARD_STRIP_MAX];
  Check(strip.GetCards(cards, cards::CARD_STRIP_MAX) == strip.GetCount());
  BYTE shot[cards::CARD_STRIP_MAX];
  Check(strip.GetShootCards(shot, cards::CARD_STRIP_MAX) == strip.GetShootCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CReader in{data, size};
  cards::CCardStrip strip(in.Byte() & 1 ? cards::StripEdition::Ferrundo : cards::StripEdition::Dove);
  strip.SetCardSize(in.Byte(), in.Byte());
  strip.SetSelectable(true);
  cards::CCardStripGesture gesture(strip);
  // Each pass takes at least the op byte, so the loop ends.
  while (in.size > 0) {
    const std::uint8_t op = in.Byte() % 16;
    switch (op) {
      case 0: {
        BYTE cards[64];
        // Lengths run from 0 to 63, past the row's limit of 41, so refusals for length come up as
        // well as refusals for a bad byte.
        const WORD n = in.Byte() % 64;
        for (WORD i = 0; i < n; ++i) cards[i] = in.Byte();
        BYTE before[cards::CARD_STRIP_MAX];
        // The row is copied beforehand because a refused SetCards must leave both its count and
        // its bytes as they were.
        const WORD had = strip.GetCards(before, cards::CARD_STRIP_MAX);
        if (!strip.SetCards(cards, n)) {
          BYTE after[cards::CARD_STRIP_MAX];
          Check(strip.GetCards(after, cards::CARD_STRIP_MAX) == had);
          Check(std::memcmp(before, after, had) == 0);
        } else {
          Check(strip.GetCount() == n && strip.GetShootCount() == 0);
        }
        break;
      }
      case 1: strip.SetCardCount(in.Byte() % 48); break;
      case 2: {
        BYTE cards[64];
        const WORD n = in.Byte() % 64;
        for (WORD i = 0; i < n; ++i) cards[i] = in.Byte();
        strip.SetShootCards(cards, n);
        // A given byte raises at most one item, and bytes not in the row raise none.
        Check(strip.GetShootCount() <= n);
        break;
      }
      // The cast keeps the low 16 bits, so 0x00010002 becomes 2; ends before starts and places
      // past the row both occur.
      case 3: strip.ShootRange(WORD(in.Int()), WORD(in.Int())); break;
      case 4: strip.SetDragRange(short(in.Int()), short(in.Int())); break;
      case 5: strip.RemoveShootCards(); Check(strip.GetShootCount() == 0); break;
      case 6: {
        const WORD count = strip.GetCount();
        const WORD shot = strip.GetShootCount();
        // A block move only reorders, so neither count may change.
        if (strip.MoveShootBlock(WORD(in.Int()))) Check(strip.GetShootCount() == shot && strip.GetCount() == count);
        break;
      }
      case 7: strip.SetSpacing(in.Int(), in.Int(), in.Int()); break;
      case 8: strip.SetAnchor(in.Int(), in.Int(), in.Int(), in.Int()); break;
      case 9: {
        const int x = in.Coord(), y = in.Coord();
        const int hit = strip.HitTest(x, y);
        Check(hit >= -1 && hit < int(strip.GetCount()));
        // ItemAt must find a card exactly where HitTest does.
        Check(strip.ItemAt(x, y).has_value() == (hit >= 0));
        break;
      }
      // Mouse steps come in any order, such as a release without a press or a move after the row
      // was replaced under the gesture.
      case 10: gesture.OnLButtonDown(in.Coord(), in.Coord()); break;
      case 11: gesture.OnMouseMove(in.Coord(), in.Coord()); break;
      case 12: gesture.OnLButtonUp(in.Coord(), in.Coord()); break;
      case 13: gesture.OnLButtonDblClk(in.Coord(), in.Coord()); break;
      case 14: strip.SetSmallCards(in.Byte() & 1); strip.SetHorizontal(in.Byte() & 1); break;
      default: {
        const WORD i = WORD(in.Int());
        Check(strip.GetItem(i).has_value() == (i < strip.GetCount()));
        // The index is deliberately not limited to the row: toggling or measuring a place that
        // does not exist must be harmless.
        strip.ToggleShoot(i);
        (void)strip.GetExtent();
        (void)strip.GetCenter();
        (void)strip.GetItemOffset(i);
        break;
      }
    }
    CheckRow(strip);
  }
  return 0;
}
