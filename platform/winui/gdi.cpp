#include "platform/winui/gdi.h"

#include "platform/winui/text.h"

#include <cwchar>

CFont CreateFontByName(const char* faceGbk, int height, int weight) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::wstring face = winui::GbkToWide(faceGbk ? faceGbk : "");
  wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CFont(CreateFontIndirectW(&lf));
}

CMemoryDC::CMemoryDC(HDC reference) noexcept : m_dc(CreateCompatibleDC(reference)) {}

CMemoryDC::CMemoryDC(HDC reference, int width, int height) noexcept
    : m_dc(CreateCompatibleDC(reference)), m_sized(true) {
  if (!m_dc || width <= 0 || height <= 0) return;
  // A bitmap compatible with the memory DC itself would be monochrome: take the reference's.
  HDC screen = reference ? nullptr : GetDC(nullptr);
  m_bitmap.Reset(CreateCompatibleBitmap(reference ? reference : screen, width, height));
  if (screen) ReleaseDC(nullptr, screen);
  if (m_bitmap) m_oldBitmap = SelectObject(m_dc, m_bitmap.Get());
}

CMemoryDC::~CMemoryDC() {
  if (m_dc && m_oldBitmap) SelectObject(m_dc, m_oldBitmap);
  if (m_dc) DeleteDC(m_dc);
  // m_bitmap is deleted after the DC let go of it.
}
