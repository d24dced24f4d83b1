/*
 * Loads card pictures from a module's resources into 32-bit DIB sections, each kept selected in a
 * memory DC of its own, and draws from those DCs. Both loaders drop the old picture first, decode
 * through temporary objects and set the size only after the pixels are copied, so a failed load
 * leaves the object empty. MakeSurface and DropSurface work as a pair on the bitmap, the DC and
 * the object the DC held before.
 */
#include "cards/shared/win/card_pictures.h"

#include <objidl.h>
#include <shlwapi.h>
// GDI+ decodes the PNG; its headers want the min and max that NOMINMAX takes away.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cstring>

namespace cards {

namespace {

// A 32-bit top-down DIB section of the given size, selected into a new memory DC.
bool MakeSurface(int width, int height, CBitmap& bitmap, HDC& dc, HGDIOBJ& old, void** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  // A negative height puts the top row first in memory. Rows of 32-bit pixels need no padding, so
  // pixel (x, y) starts at byte (y * width + x) * 4.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  bitmap.Reset(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0));
  if (!bitmap || *bits == nullptr) {
    bitmap.Reset();
    return false;
  }
  dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) {
    bitmap.Reset();
    return false;
  }
  old = SelectObject(dc, bitmap.Get());
  return true;
}

// Takes a surface that was never made as well: null handles are passed over, and everything is
// null afterwards, so a second call does nothing.
void DropSurface(CBitmap& bitmap, HDC& dc, HGDIOBJ& old) {
  if (dc != nullptr) {
    // GDI does not delete a bitmap that is still selected into a DC, so the former object goes
    // back in before the DC and the bitmap go.
    if (old != nullptr) SelectObject(dc, old);
    DeleteDC(dc);
  }
  dc = nullptr;
  old = nullptr;
  bitmap.Reset();
}

}  // namespace

CCardBitmap::~CCardBitmap() { Destroy(); }

void CCardBitmap::Destroy() {
  DropSurface(m_bitmap, m_dc, m_old);
  m_bits = nullptr;
  m_width = m_height = 0;
}

bool CCardBitmap::Load(HINSTANCE module, UINT resourceId) {
  Destroy();
  CBitmap loaded(static_cast<HBITMAP>(
      LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!loaded) return false;
  BITMAP info{};
  if (GetObjectW(loaded.Get(), sizeof(info), &info) != sizeof(info)) return false;
  const int width = info.bmWidth, height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  if (width < CARD_CELL_COLUMNS || height < CARD_CELL_ROWS) return false;
  void* bits = nullptr;
  if (!MakeSurface(width, height, m_bitmap, m_dc, m_old, &bits)) return false;
  // Copied once into 32 bits: a palette bitmap then keys and reads like any other.
  HDC source = CreateCompatibleDC(nullptr);
  bool copied = false;
  if (source != nullptr) {
    HGDIOBJ old = SelectObject(source, loaded.Get());
    copied = ::BitBlt(m_dc, 0, 0, width, height, source, 0, 0, SRCCOPY) != 0;
    SelectObject(source, old);
    DeleteDC(source);
  }
  // GDI may still hold the copy in its batch. The flush completes it before GetPixel reads the
  // memory directly.
  GdiFlush();
  if (!copied) {
    Destroy();
    return false;
  }
  // Points into the DIB section's own memory, so it is valid only as long as m_bitmap; Destroy
  // clears both together.
  m_bits = static_cast<const BYTE*>(bits);
  m_width = width;
  m_height = height;
  return true;
}

// Cells are whole pixels by integer division. A 923 x 480 bitmap gives cells of 71 x 96, and row
// 2, column 3 is read from (213, 192). Pixels left over at the right or bottom edge belong to no
// cell.
bool CCardBitmap::DrawCell(HDC dc, int x, int y, const tagCardCell& cell) const {
  if (IsNull() || dc == nullptr) return false;
  if (cell.row < 0 || cell.row >= CARD_CELL_ROWS || cell.column < 0 || cell.column >= CARD_CELL_COLUMNS) return false;
  const int cw = CellWidth(), ch = CellHeight();
  return TransparentBlt(dc, x, y, cw, ch, m_dc, cell.column * cw, cell.row * ch, cw, ch, CARD_KEY_COLOUR) != 0;
}

COLORREF CCardBitmap::GetPixel(int x, int y) const {
  if (m_bits == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
  // The offset is worked out in size_t, four bytes a pixel: in a bitmap 71 wide, pixel (2, 1)
  // starts at byte (71 + 2) * 4 = 292. Blue comes first in memory, hence the reversed indices
  // below.
  const BYTE* px = m_bits + (static_cast<std::size_t>(y) * m_width + x) * 4;
  return RGB(px[2], px[1], px[0]);
}

CAlphaPicture::~CAlphaPicture() { Destroy(); }

void CAlphaPicture::Destroy() {
  DropSurface(m_bitmap, m_dc, m_old);
  m_width = m_height = 0;
}

// GDI+ runs only for the length of this call. The decoded pixels are copied into the surface, and
// the picture and the stream are released before the shutdown, because GDI+ objects must not
// outlive it.
bool CAlphaPicture::Load(HINSTANCE module, const wchar_t* name) {
  Destroy();
  HRSRC found = FindResourceW(module, name, L"PNG");
  if (found == nullptr) return false;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL handle = LoadResource(module, found);
  const void* data = handle ? LockResource(handle) : nullptr;
  if (data == nullptr || size == 0) return false;

  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
  bool loaded = false;
  IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(data), size);
  if (stream != nullptr) {
    Gdiplus::Bitmap* picture = Gdiplus::Bitmap::FromStream(stream);
    if (picture != nullptr && picture->GetLastStatus() == Gdiplus::Ok) {
      const int width = int(picture->GetWidth()), height = int(picture->GetHeight());
      Gdiplus::Rect all(0, 0, width, height);
      Gdiplus::BitmapData locked{};
      void* bits = nullptr;
      // Whatever format the PNG has, GDI+ converts it here to premultiplied pixels, the form
      // AlphaBlend requires with AC_SRC_ALPHA.
      if (width > 0 && height > 0 &&
          picture->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &locked) == Gdiplus::Ok) {
        if (MakeSurface(width, height, m_bitmap, m_dc, m_old, &bits)) {
          // Copied row by row: the locked stride may be wider than width * 4, or negative, while
          // the surface's rows are packed.
          for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<BYTE*>(bits) + static_cast<std::size_t>(y) * width * 4,
                        static_cast<const BYTE*>(locked.Scan0) + static_cast<std::ptrdiff_t>(y) * locked.Stride,
                        static_cast<std::size_t>(width) * 4);
          GdiFlush();
          m_width = width;
          m_height = height;
          loaded = true;
        }
        picture->UnlockBits(&locked);
      }
    }
    delete picture;
    stream->Release();
  }
  Gdiplus::GdiplusShutdown(token);
  return loaded;
}

bool CAlphaPicture::Draw(HDC dc, int x, int y) const {
  if (IsNull() || dc == nullptr) return false;
  // The constant alpha of 255 leaves the blending to each pixel's own alpha. Full red at alpha 128
  // is already stored as red 128.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return AlphaBlend(dc, x, y, m_width, m_height, m_dc, 0, 0, m_width, m_height, blend) != 0;
}

}  // namespace cards
