// GDI objects and device contexts with scoped lifetimes. Objects are owned handles deleted once;
// every selection into a DC is undone by a guard that keeps both the DC and the old object.
#pragma once

#include "platform/winui/handle.h"

#include <windows.h>

template <class T>
struct GdiObjectTraits {
  using Type = T;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type object) noexcept { DeleteObject(object); }
};

using CPen = CUniqueHandle<GdiObjectTraits<HPEN>>;
using CBrush = CUniqueHandle<GdiObjectTraits<HBRUSH>>;
using CFont = CUniqueHandle<GdiObjectTraits<HFONT>>;
using CBitmap = CUniqueHandle<GdiObjectTraits<HBITMAP>>;
using CRgn = CUniqueHandle<GdiObjectTraits<HRGN>>;

// A font from a GBK face name, `height` in logical units as CreateFont takes it.
CFont CreateFontByName(const char* faceGbk, int height, int weight = FW_NORMAL);

// Selects an object into a DC and puts the previous one back when it goes out of scope. Declare
// it after the object it selects, so the object outlives its selection.
class CSelectObject {
 public:
  CSelectObject(HDC dc, HGDIOBJ object) noexcept : m_dc(dc), m_old(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~CSelectObject() {
    if (m_dc && m_old) SelectObject(m_dc, m_old);
  }
  CSelectObject(const CSelectObject&) = delete;
  CSelectObject& operator=(const CSelectObject&) = delete;

  bool Selected() const noexcept { return m_old != nullptr && m_old != HGDI_ERROR; }

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

// GetDC / ReleaseDC of a window's client area (or the screen for NULL).
class CClientDC {
 public:
  explicit CClientDC(HWND hwnd) noexcept : m_hwnd(hwnd), m_dc(GetDC(hwnd)) {}
  ~CClientDC() {
    if (m_dc) ReleaseDC(m_hwnd, m_dc);
  }
  CClientDC(const CClientDC&) = delete;
  CClientDC& operator=(const CClientDC&) = delete;
  HDC Get() const noexcept { return m_dc; }
  operator HDC() const noexcept { return m_dc; }

 private:
  HWND m_hwnd;
  HDC m_dc;
};

// BeginPaint / EndPaint; only the window base makes one, in its WM_PAINT handler.
class CPaintDC {
 public:
  explicit CPaintDC(HWND hwnd) noexcept : m_hwnd(hwnd), m_ps{}, m_dc(BeginPaint(hwnd, &m_ps)) {}
  ~CPaintDC() { EndPaint(m_hwnd, &m_ps); }
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;
  HDC Get() const noexcept { return m_dc; }
  operator HDC() const noexcept { return m_dc; }
  const PAINTSTRUCT& Paint() const noexcept { return m_ps; }
  const RECT& Dirty() const noexcept { return m_ps.rcPaint; }

 private:
  HWND m_hwnd;
  PAINTSTRUCT m_ps;
  HDC m_dc;
};

// A memory DC compatible with `reference` (NULL: the screen). With a size it owns a compatible
// bitmap of that size, selected for its whole life and put back out before the DC goes.
class CMemoryDC {
 public:
  explicit CMemoryDC(HDC reference) noexcept;
  CMemoryDC(HDC reference, int width, int height) noexcept;
  ~CMemoryDC();
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  HDC Get() const noexcept { return m_dc; }
  operator HDC() const noexcept { return m_dc; }
  HBITMAP Bitmap() const noexcept { return m_bitmap.Get(); }
  bool Valid() const noexcept { return m_dc != nullptr && (!m_sized || m_bitmap); }

 private:
  HDC m_dc;
  CBitmap m_bitmap;
  HGDIOBJ m_oldBitmap = nullptr;
  bool m_sized = false;
};
