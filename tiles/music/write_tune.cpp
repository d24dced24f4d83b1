// Writes Quivane's tune as a standard MIDI file: write_tune <file> (tiles/res/music.mid; a test
// checks that the committed file is current).
#include <cstdio>
#include <vector>

#include "tiles/music/midi_tune.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_tune FILE\n");
    return 2;
  }
  const std::vector<BYTE> tune = tiles::QuivaneTune();
  std::FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr || std::fwrite(tune.data(), 1, tune.size(), f) != tune.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
