// Pictures of the skins and programs: CSkinImage holds a bitmap resource (as a DIB section, so
// its pixels can be read) and draws it plain, stretched or with a key colour left out;
// CPngImage holds a PNG resource (type "PNG") decoded once into premultiplied pixels and drawn
// alpha-blended.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "platform/winui/gdi.h"

// The key colour of shaped pictures.
inline constexpr COLORREF kSkinKeyColour = RGB(255, 0, 255);

class CSkinImage {
 public:
  CSkinImage() = default;

  // Remembers where the picture lives; Load() loads it (loaded pictures are kept).
  void SetLoadInfo(UINT resourceId, HINSTANCE instance, bool loadNow = true);
  bool Load();
  // Loads bitmap `resourceId` of `instance` now; false (and empty) when there is none.
  bool LoadFromResource(HINSTANCE instance, UINT resourceId);
  // Takes ownership of a bitmap; it is converted to a DIB section of 24 bits.
  bool Attach(HBITMAP bitmap);
  void Destroy();

  bool IsNull() const { return !m_bitmap; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  HBITMAP GetHandle() const { return m_bitmap.Get(); }
  UINT GetResourceId() const { return m_resourceId; }

  // The pixel at (x, y), CLR_INVALID outside the picture.
  COLORREF GetPixel(int x, int y) const;

  // Draws the part (sx, sy, cx, cy) of the picture at (x, y) in its own size.
  bool BitBlt(HDC dc, int x, int y, int cx, int cy, int sx, int sy) const;
  bool BitBlt(HDC dc, int x, int y) const { return BitBlt(dc, x, y, m_width, m_height, 0, 0); }
  // Stretches the part (sx, sy, scx, scy) over (x, y, cx, cy).
  bool StretchBlt(HDC dc, int x, int y, int cx, int cy, int sx, int sy, int scx, int scy) const;
  bool StretchBlt(HDC dc, int x, int y, int cx, int cy) const {
    return StretchBlt(dc, x, y, cx, cy, 0, 0, m_width, m_height);
  }
  // Draws the part (sx, sy, cx, cy) at (x, y), leaving out the pixels of colour `key`.
  bool AlphaDrawImage(HDC dc, int x, int y, int cx, int cy, int sx, int sy, COLORREF key) const;
  bool TransparentDraw(HDC dc, int x, int y, COLORREF key = kSkinKeyColour) const {
    return AlphaDrawImage(dc, x, y, m_width, m_height, 0, 0, key);
  }

  // The region of the part (sx, sy, cx, cy) whose pixels are not `key`, placed at (0, 0);
  // null for an empty picture or part.
  HRGN CreateRegion(COLORREF key, int sx, int sy, int cx, int cy) const;
  HRGN CreateRegion(COLORREF key = kSkinKeyColour) const { return CreateRegion(key, 0, 0, m_width, m_height); }

 private:
  CBitmap m_bitmap;
  const BYTE* m_bits = nullptr;  // bottom-up rows of 24-bit pixels inside the DIB section
  int m_stride = 0;
  int m_width = 0;
  int m_height = 0;
  UINT m_resourceId = 0;
  HINSTANCE m_instance = nullptr;
};

class CPngImage {
 public:
  CPngImage() = default;

  // Loads resource `name` (GBK) of type "PNG" from `instance`.
  bool LoadImage(HINSTANCE instance, const char* name);
  bool LoadImage(HINSTANCE instance, UINT resourceId);
  // Decodes PNG bytes; false (and empty) for anything the decoder refuses.
  bool LoadFromMemory(const void* data, std::size_t size);
  void DestroyImage();

  bool IsNull() const { return !m_bitmap; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // The pixel at (x, y) as premultiplied 0xAARRGGBB, 0 outside the picture.
  DWORD GetPixel(int x, int y) const;

  // Blends the part (sx, sy, cx, cy) at (x, y) in its own size by its alpha.
  bool DrawImage(HDC dc, int x, int y, int cx, int cy, int sx, int sy) const;
  bool DrawImage(HDC dc, int x, int y) const { return DrawImage(dc, x, y, m_width, m_height, 0, 0); }

 private:
  CBitmap m_bitmap;  // top-down 32-bit premultiplied DIB section
  const DWORD* m_bits = nullptr;
  int m_width = 0;
  int m_height = 0;
};
