// The skinned controls' manager: holds the skin provider that every skinned control draws from,
// and answers the controls' questions about the current skin (picture ids, colours, font).
#pragma once

#include <windows.h>

#include "platform/components/component_interfaces.h"
#include "platform/components/skin_ids.h"

enum : int {
  SKIN_COLOUR_TEXT = 0,
  SKIN_COLOUR_BACK = 1,
  SKIN_COLOUR_TITLE = 2,
  SKIN_COLOUR_LINK = 3,
  SKIN_COLOUR_FRAME = 4,
};

class CCaskelManager {
 public:
  // Takes the provider of the current skin; false when there is none (the old one stays).
  static bool LoadCaskel(ISkinProvider* provider);
  // Forgets the provider; the controls then draw their plain look.
  static void UnloadCaskel();
  static ISkinProvider* GetProvider();
  // The module that holds the skin pictures (null before LoadCaskel).
  static HINSTANCE GetResourceModule();
  // Resource id of a picture of the current skin (0 without a skin).
  static DWORD GetPictureId(DWORD recordBase, int entry);
  // A colour of the current skin, `fallback` without one.
  static COLORREF GetColour(int index, COLORREF fallback);
  // The skin's default font (12 pixels, SimSun), made once and kept for the process.
  static HFONT GetDefaultFont();
};
