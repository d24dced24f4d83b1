// The random numbers of the shuffle and the practice deal come through this port, so a test can
// replay a game and does not depend on the platform's rand() range.
#pragma once

namespace tiles {

class ITileRandom {
 public:
  virtual ~ITileRandom() = default;
  // The shuffle reseeds from the clock before every use.
  virtual void SeedFromClock() = 0;
  // A non-negative number.
  virtual int Next() = 0;
};

// The C runtime's srand/rand, what the program uses.
class CRuntimeRandom : public ITileRandom {
 public:
  void SeedFromClock() override;
  int Next() override;
};

// A repeatable sequence with the 15-bit linear congruential rule of the Windows runtime, whatever
// the platform. Reseeding from the clock is ignored, so a sequence stays repeatable.
class CSeededRandom : public ITileRandom {
 public:
  explicit CSeededRandom(unsigned seed) : state(seed) {}
  void SeedFromClock() override {}
  int Next() override;

 private:
  unsigned state;
};

// r mod n for a drawn number and a count n >= 1.
inline int RandomIndex(int r, int n) { return int(unsigned(r) % unsigned(n)); }

}  // namespace tiles
