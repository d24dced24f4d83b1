// The pictures a card row draws: the card bitmap (13 x 5 cells, drawn with a key colour left
// out) and a translucent PNG drawn over cards (the selection overlay). Both are loaded from the
// resources of a program module once and kept.
#pragma once

#include "cards/shared/card_byte.h"
#include "platform/winui/gdi.h"

#include <windows.h>

namespace cards {

constexpr COLORREF CARD_KEY_COLOUR = RGB(255, 0, 255);

class CCardBitmap {
 public:
  CCardBitmap() = default;
  ~CCardBitmap();
  CCardBitmap(const CCardBitmap&) = delete;
  CCardBitmap& operator=(const CCardBitmap&) = delete;

  // Bitmap `resourceId` of `module`; false (and empty) when there is none or it is smaller
  // than one pixel a cell.
  bool Load(HINSTANCE module, UINT resourceId);
  void Destroy();
  bool IsNull() const { return !m_bitmap; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int CellWidth() const { return m_width / CARD_CELL_COLUMNS; }
  int CellHeight() const { return m_height / CARD_CELL_ROWS; }

  // Draws one cell at (x, y) without its key-coloured pixels; false for a cell outside the
  // bitmap or an empty bitmap.
  bool DrawCell(HDC dc, int x, int y, const tagCardCell& cell) const;
  // The bitmap's pixel, CLR_INVALID outside it.
  COLORREF GetPixel(int x, int y) const;

 private:
  CBitmap m_bitmap;  // 32-bit DIB section: every source depth draws the same way
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
  const BYTE* m_bits = nullptr;  // top-down rows of B G R x
  int m_width = 0;
  int m_height = 0;
};

class CAlphaPicture {
 public:
  CAlphaPicture() = default;
  ~CAlphaPicture();
  CAlphaPicture(const CAlphaPicture&) = delete;
  CAlphaPicture& operator=(const CAlphaPicture&) = delete;

  // Resource `name` of type "PNG"; false (and empty) when it is missing or does not decode.
  bool Load(HINSTANCE module, const wchar_t* name);
  void Destroy();
  bool IsNull() const { return !m_bitmap; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // Blends the picture at (x, y) in its own size.
  bool Draw(HDC dc, int x, int y) const;

 private:
  CBitmap m_bitmap;  // premultiplied 32-bit DIB section
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace cards
