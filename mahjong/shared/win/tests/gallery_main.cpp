// The gallery on its own, to look at the table's controls.
#include <windows.h>

#include "mahjong/shared/win/tests/table_gallery.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  CTableGallery gallery;
  if (!gallery.Open()) return 1;
  MSG msg;
  while (IsWindow(gallery) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
