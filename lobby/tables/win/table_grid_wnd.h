// The table grid's window (id 100 of a room page): draws the tables of CTableGrid with the table
// skin of the game's folder, scrolls, and turns mouse, wheel and keys into the grid's calls.
#pragma once

#include <windows.h>

#include "lobby/tables/table_grid.h"
#include "platform/components/component_interfaces.h"
#include "platform/vastrel/win/skin_image.h"
#include "platform/winui/wnd.h"

// The pictures of one game folder and its layout. The folder is a bare name; the skin refuses
// anything that could reach outside the lobby's folder.
class CTableSkin {
 public:
  // `lobbyFolder` ends with a backslash (UTF-16); `folder` is GBK.
  bool LoadTableSkin(const wchar_t* lobbyFolder, const char* folder, tagTableGeometry* geometry);
  void Release();

  const CSkinImage& Normal() const { return normal_; }
  const CSkinImage& Playing() const { return playing_; }
  const CSkinImage& Ready() const { return ready_; }
  const CSkinImage& Locker() const { return locker_; }
  COLORREF Background() const { return background_; }

 private:
  CSkinImage normal_, playing_, ready_, locker_;
  COLORREF background_ = RGB(0, 96, 64);
};

class CTableGridWnd final : public CWnd, public ITableGridView {
 public:
  static constexpr UINT kControlId = 100;

  CTableGridWnd() = default;
  void AttachGrid(CTableGrid* grid) { grid_ = grid; }
  bool CreateTableGrid(HWND parent);
  CTableSkin& Skin() { return skin_; }
  void SetGeometry(const tagTableGeometry& geometry) { geometry_ = geometry; }
  // The face component that draws users' faces; without one a face is a plain disc.
  void SetFaceResource(IFaceResource* faces) { faces_ = faces; }
  // The 342 ms flash of a chair (or a table, chair TG_NONE).
  void FlashChair(WORD table, WORD chair);

  // ITableGridView.
  void InvalidateTable(WORD table) override;
  void InvalidateAll() override;
  void ScrollContent(LONG from, LONG to) override;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnSize(UINT type, int width, int height) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override;
  void OnLButtonDblClk(UINT flags, POINT pt) override;
  void OnRButtonDown(UINT flags, POINT pt) override;
  void OnRButtonUp(UINT flags, POINT pt) override;

 private:
  void PaintTable(HDC dc, WORD table);
  void UpdateScrollBar();

  CTableGrid* grid_ = nullptr;
  CTableSkin skin_;
  tagTableGeometry geometry_ = {};
  IFaceResource* faces_ = nullptr;
  HFONT font_ = nullptr;
  bool overChair_ = false;
};
