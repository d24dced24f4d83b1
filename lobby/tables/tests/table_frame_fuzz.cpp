// The layout file is read from the game's folder: any bytes must parse or be refused cleanly.
#include <cstdint>
#include <cstring>

#include "lobby/tables/table_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tagTableLayout layout;
  std::memset(&layout, 0, sizeof(layout));
  if (ParseTableFrame(data, size, &layout) == enTableFrameResult::Ok) {
    for (WORD i = 0; i < TF_MAX_CHAIRS; ++i) {
      (void)NameAlignH(layout.dwNameAlign[i]);
      (void)NameTextTop(layout.rcName[i], 12, NameAlignV(layout.dwNameAlign[i]));
    }
  }
  char folder[32];
  TableFolderFromProgram(reinterpret_cast<const char*>(data), size, folder, sizeof(folder));
  return 0;
}
