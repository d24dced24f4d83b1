// What the lobby reads from a game client's program file without running it: the file version
// and the 20 x 20 "GAME_LOGO" bitmap.
#pragma once

#include "platform/winui/gdi.h"

#include <windows.h>

namespace winui {

// The logo's size; a bitmap of any other size is refused, as it would not fit the image list.
inline constexpr int kGameLogoSize = 20;

// The four parts of the file version (major, minor, build, revision; 16 bits each) of the
// program at `path` (GBK). False, with `parts` left as they were, when the file is missing or
// holds no version block.
bool ReadProgramVersion(const char* path, DWORD parts[4]);

// The program's "GAME_LOGO" bitmap (a DIB section, white meaning transparent). Empty when the
// file cannot be loaded, holds no such bitmap, or the bitmap is not 20 x 20.
CBitmap LoadGameLogo(const char* path);

}  // namespace winui
