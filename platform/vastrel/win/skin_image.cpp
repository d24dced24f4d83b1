/*
 * Loads pictures into DIB sections whose pixels can be read directly, and draws parts of them.
 * Bitmap resources go through LoadFromResource and Attach into 24-bit bottom-up rows; PNG data
 * goes through LoadFromMemory and GDI+ into 32-bit top-down rows with premultiplied alpha. Both
 * classes keep a raw pointer into the bitmap's memory, which is valid only as long as the bitmap
 * and is cleared together with it. The drawing methods cut the requested part to the picture with
 * ClipPart before they use it.
 */
#include "platform/vastrel/win/skin_image.h"

#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <cstring>

#include "platform/winui/text.h"

namespace {

// GDI+ is started on first use and left running for the process: pictures are decoded on the
// window thread only and shutting it down while images may still be decoded gains nothing.
bool EnsureGdiplus() {
  // The static runs the startup once and remembers the result, so a failed start is not tried
  // again and each later PNG load fails too.
  static bool started = [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return started;
}

// A negative height in the header puts the top row first in memory, a positive one the bottom row.
// The two GetPixel methods depend on which form their class asks for.
HBITMAP MakeDib(int width, int height, int bits, bool topDown, void** pixels) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = topDown ? -height : height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = static_cast<WORD>(bits);
  bi.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, pixels, nullptr, 0);
}

// Cuts a part to what the picture holds. A start outside or an empty size fails, while a size that
// is too large is shortened: in a picture 100 wide, sx = 90 with cx = 20 becomes cx = 10.
// Comparing with width - sx avoids the overflow that sx + cx could have.
bool ClipPart(int width, int height, int& sx, int& sy, int& cx, int& cy) {
  if (sx < 0 || sy < 0 || cx <= 0 || cy <= 0 || sx >= width || sy >= height) return false;
  if (cx > width - sx) cx = width - sx;
  if (cy > height - sy) cy = height - sy;
  return true;
}

}  // namespace

void CSkinImage::SetLoadInfo(UINT resourceId, HINSTANCE instance, bool loadNow) {
  // Naming the same picture again keeps the loaded one; another id or module drops it, so Load
  // cannot mistake the old picture for the new.
  if (resourceId != m_resourceId || instance != m_instance) Destroy();
  m_resourceId = resourceId;
  m_instance = instance;
  if (loadNow) Load();
}

bool CSkinImage::Load() {
  if (!IsNull()) return true;
  if (m_resourceId == 0 || m_instance == nullptr) return false;
  HINSTANCE instance = m_instance;
  const UINT id = m_resourceId;
  return LoadFromResource(instance, id);
}

bool CSkinImage::LoadFromResource(HINSTANCE instance, UINT resourceId) {
  Destroy();
  // The id and module are recorded even when loading fails, so a caller must check IsNull as well
  // as GetResourceId.
  m_resourceId = resourceId;
  m_instance = instance;
  if (instance == nullptr || resourceId == 0) return false;
  // LR_CREATEDIBSECTION keeps the colours stored in the resource instead of converting them to the
  // display's format.
  HANDLE loaded = LoadImageW(instance, MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (loaded == nullptr) return false;
  return Attach(static_cast<HBITMAP>(loaded));
}

bool CSkinImage::Attach(HBITMAP bitmap) {
  const UINT id = m_resourceId;
  HINSTANCE instance = m_instance;
  Destroy();
  m_resourceId = id;
  m_instance = instance;
  if (bitmap == nullptr) return false;
  // Ownership is taken here, before the checks, so the early returns below do not leak the
  // caller's bitmap.
  CBitmap source(bitmap);
  BITMAP info{};
  if (GetObjectW(bitmap, sizeof(info), &info) == 0 || info.bmWidth <= 0 || info.bmHeight == 0) return false;
  const int width = info.bmWidth;
  // The height counts as a size only; a negative one is turned positive.
  const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  void* pixels = nullptr;
  CBitmap dib(MakeDib(width, height, 24, false, &pixels));
  if (!dib || pixels == nullptr) return false;
  {
    // A bitmap can be selected into one DC at a time, so this block ends both selections before
    // the new bitmap is kept and drawn from elsewhere.
    CMemoryDC from(nullptr);
    CMemoryDC to(nullptr);
    if (!from.Valid() || !to.Valid()) return false;
    CSelectObject selectFrom(from, source.Get());
    CSelectObject selectTo(to, dib.Get());
    if (!::BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY)) return false;
  }
  // GDI may still hold the copy in its batch; the flush makes sure the pixels are in memory before
  // GetPixel reads them.
  GdiFlush();
  m_bitmap = std::move(dib);
  m_bits = static_cast<const BYTE*>(pixels);
  // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
  m_stride = (width * 3 + 3) & ~3;
  m_width = width;
  m_height = height;
  return true;
}

// The id and module stay, so Load can bring the same picture back.
void CSkinImage::Destroy() {
  m_bitmap.Reset();
  m_bits = nullptr;
  m_stride = m_width = m_height = 0;
}

COLORREF CSkinImage::GetPixel(int x, int y) const {
  if (m_bits == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
  // Rows are stored from the bottom, so in a picture 10 high y = 0 is the row at index 9. Each
  // pixel is stored as blue, green, red, which is why the bytes are taken in reverse.
  const BYTE* p = m_bits + static_cast<std::size_t>(m_height - 1 - y) * m_stride + static_cast<std::size_t>(x) * 3;
  return RGB(p[2], p[1], p[0]);
}

bool CSkinImage::BitBlt(HDC dc, int x, int y, int cx, int cy, int sx, int sy) const {
  if (IsNull() || dc == nullptr || !ClipPart(m_width, m_height, sx, sy, cx, cy)) return false;
  CMemoryDC source(dc);
  if (!source.Valid()) return false;
  CSelectObject select(source, m_bitmap.Get());
  return ::BitBlt(dc, x, y, cx, cy, source, sx, sy, SRCCOPY) != FALSE;
}

bool CSkinImage::StretchBlt(HDC dc, int x, int y, int cx, int cy, int sx, int sy, int scx, int scy) const {
  // Only the source part is clipped. The destination keeps its size, so a shortened part is
  // stretched further to fill it.
  if (IsNull() || dc == nullptr || cx <= 0 || cy <= 0 || !ClipPart(m_width, m_height, sx, sy, scx, scy)) return false;
  CMemoryDC source(dc);
  if (!source.Valid()) return false;
  CSelectObject select(source, m_bitmap.Get());
  // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining their colours.
  // The DC belongs to the caller, so its mode is put back afterwards.
  const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
  const BOOL done = ::StretchBlt(dc, x, y, cx, cy, source, sx, sy, scx, scy, SRCCOPY);
  SetStretchBltMode(dc, oldMode);
  return done != FALSE;
}

bool CSkinImage::AlphaDrawImage(HDC dc, int x, int y, int cx, int cy, int sx, int sy, COLORREF key) const {
  if (IsNull() || dc == nullptr || !ClipPart(m_width, m_height, sx, sy, cx, cy)) return false;
  CMemoryDC source(dc);
  if (!source.Valid()) return false;
  CSelectObject select(source, m_bitmap.Get());
  // Source and destination have the same size, so no scaling can blend the key colour into its
  // neighbours and leave a fringe.
  return TransparentBlt(dc, x, y, cx, cy, source, sx, sy, cx, cy, key) != FALSE;
}

HRGN CSkinImage::CreateRegion(COLORREF key, int sx, int sy, int cx, int cy) const {
  if (IsNull() || !ClipPart(m_width, m_height, sx, sy, cx, cy)) return nullptr;
  // One rectangle per run of non-key pixels in a row, gathered into a single region.
  std::vector<RECT> runs;
  // Each row is split where it changes between key and non-key. A row of key, red, red, key, blue
  // gives the runs 1 to 3 and 4 to 5, with the right end exclusive. Coordinates count from the
  // part's corner, not the picture's, which puts the region at (0, 0).
  for (int y = 0; y < cy; ++y) {
    int x = 0;
    while (x < cx) {
      while (x < cx && GetPixel(sx + x, sy + y) == key) ++x;
      const int start = x;
      while (x < cx && GetPixel(sx + x, sy + y) != key) ++x;
      if (x > start) runs.push_back(RECT{start, y, x, y + 1});
    }
  }
  // ExtCreateRegion wants one block with the header directly followed by the rectangles, so the
  // runs are copied in behind it.
  std::vector<BYTE> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
  auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
  header->dwSize = sizeof(RGNDATAHEADER);
  header->iType = RDH_RECTANGLES;
  header->nCount = static_cast<DWORD>(runs.size());
  header->nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
  header->rcBound = RECT{0, 0, cx, cy};
  if (!runs.empty()) std::memcpy(data.data() + sizeof(RGNDATAHEADER), runs.data(), runs.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

bool CPngImage::LoadImage(HINSTANCE instance, const char* name) {
  DestroyImage();
  if (instance == nullptr || name == nullptr || name[0] == '\0') return false;
  const std::wstring wide = winui::GbkToWide(name);
  HRSRC found = FindResourceW(instance, wide.c_str(), L"PNG");
  if (found == nullptr) return false;
  HGLOBAL loaded = LoadResource(instance, found);
  const DWORD size = SizeofResource(instance, found);
  // Resource memory belongs to the module and is not freed here; it only has to last until
  // LoadFromMemory returns.
  const void* data = loaded ? LockResource(loaded) : nullptr;
  return data != nullptr && LoadFromMemory(data, size);
}

bool CPngImage::LoadImage(HINSTANCE instance, UINT resourceId) {
  DestroyImage();
  if (instance == nullptr || resourceId == 0) return false;
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), L"PNG");
  if (found == nullptr) return false;
  HGLOBAL loaded = LoadResource(instance, found);
  const DWORD size = SizeofResource(instance, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  return data != nullptr && LoadFromMemory(data, size);
}

bool CPngImage::LoadFromMemory(const void* data, std::size_t size) {
  DestroyImage();
  // The size limit keeps the cast to UINT below from cutting the length.
  if (data == nullptr || size == 0 || size > 0x7FFFFFFF || !EnsureGdiplus()) return false;
  IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(data), static_cast<UINT>(size));
  if (stream == nullptr) return false;
  Gdiplus::Bitmap* decoded = Gdiplus::Bitmap::FromStream(stream);
  bool ok = false;
  if (decoded != nullptr && decoded->GetLastStatus() == Gdiplus::Ok) {
    const int width = static_cast<int>(decoded->GetWidth());
    const int height = static_cast<int>(decoded->GetHeight());
    void* pixels = nullptr;
    // A picture with no area gets no bitmap and ends in the common cleanup with ok still false.
    CBitmap dib(width > 0 && height > 0 ? MakeDib(width, height, 32, true, &pixels) : nullptr);
    if (dib && pixels != nullptr) {
      Gdiplus::BitmapData locked{};
      locked.Width = static_cast<UINT>(width);
      locked.Height = static_cast<UINT>(height);
      // Rows of four-byte pixels need no padding, which is why GetPixel can index by y * width +
      // x.
      locked.Stride = width * 4;
      locked.PixelFormat = PixelFormat32bppPARGB;
      locked.Scan0 = pixels;
      Gdiplus::Rect whole(0, 0, width, height);
      // The DIB's own memory receives the pixels, premultiplied as AlphaBlend wants them.
      if (decoded->LockBits(&whole, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                            PixelFormat32bppPARGB, &locked) == Gdiplus::Ok) {
        decoded->UnlockBits(&locked);
        // The bitmap is moved into the member only after decoding has succeeded, so a failure
        // leaves the object empty.
        m_bitmap = std::move(dib);
        m_bits = static_cast<const DWORD*>(pixels);
        m_width = width;
        m_height = height;
        ok = true;
      }
    }
  }
  // The decoded bitmap may still read from the stream, so it goes first and the stream after it.
  delete decoded;
  stream->Release();
  return ok;
}

void CPngImage::DestroyImage() {
  m_bitmap.Reset();
  m_bits = nullptr;
  m_width = m_height = 0;
}

DWORD CPngImage::GetPixel(int x, int y) const {
  // 0 is also the value of a fully transparent pixel, so the result alone does not tell a point
  // outside from an empty one.
  if (m_bits == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  return m_bits[static_cast<std::size_t>(y) * m_width + x];
}

bool CPngImage::DrawImage(HDC dc, int x, int y, int cx, int cy, int sx, int sy) const {
  if (IsNull() || dc == nullptr || !ClipPart(m_width, m_height, sx, sy, cx, cy)) return false;
  CMemoryDC source(dc);
  if (!source.Valid()) return false;
  CSelectObject select(source, m_bitmap.Get());
  // The constant alpha of 255 changes nothing, which leaves the blending to each pixel's own
  // alpha.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return AlphaBlend(dc, x, y, cx, cy, source, sx, sy, cx, cy, blend) != FALSE;
}
