// The picture-expression and voice-phrase pickers: shaped popups the game view opens above its
// buttons. A pick hides the popup and goes to the listener (the view) as UM_MJ_PICTURE with the
// picture number or UM_MJ_PHRASE with the phrase's sound id; the view forwards it to the game
// dialog. Each is made on first use and kept.
#pragma once

#include <windows.h>

#include <memory>

#include "mahjong/shared/table_widgets.h"
#include "mahjong/shared/win/bmp_button.h"
#include "platform/vastrel/win/skin_image.h"
#include "platform/vastrel/win/subclass_wnd.h"
#include "platform/winui/wnd.h"

constexpr UINT IDC_MJ_PAGE_BACK = 2;
constexpr UINT IDC_MJ_PAGE_NEXT = 3;
constexpr UINT IDC_MJ_PICTURE_HIDDEN = 4;
constexpr UINT IDC_MJ_PHRASE_BACK = 1008;
constexpr UINT IDC_MJ_PICKER_CLOSE = 1009;  // the phrase picker's next page has this id too
constexpr UINT IDC_MJ_PHRASE_CLOSE = 1010;
constexpr UINT IDC_MJ_PHRASE_FIRST = 1500;

// Shared by both: made hidden on first Show, placed with its bottom at y and its centre 30 pixels
// right of x (screen coordinates), shaped by its background.
class CPickerPopup : public CWnd {
 public:
  // Nothing happens for show false before the popup exists.
  void Show(HWND owner, HWND listener, HINSTANCE pictures, int x, int y, bool show);
  int Page() const { return m_page; }
  int Selected() const { return m_selected; }

 protected:
  virtual UINT BackgroundFor(int page) const = 0;
  virtual int PageCount() const = 0;
  virtual void OnPageChanged() {}
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void SetPage(int page);
  void Hide() { ShowWindow(SW_HIDE); }

  HWND m_listener = nullptr;
  HINSTANCE m_pictures = nullptr;
  CSkinImage m_background;
  int m_page = 1;
  int m_selected = -1;
};

class CPicturePicker : public CPickerPopup {
 protected:
  UINT BackgroundFor(int page) const override { return mahjong::PictureBackground(page); }
  int PageCount() const override { return mahjong::MJ_PICTURE_PAGES; }
  void OnPageChanged() override;
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  CBmpButton m_back, m_next, m_close;
  HWND m_hidden = nullptr;
};

// A phrase button: the shape of bitmap 283 (black left out) with its text over it.
class CPhraseButton : public CSubclassWnd {
 public:
  bool Create(HWND parent, UINT id, int x, int y, const CSkinImage& shape);

 protected:
  bool OnParentMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  const CSkinImage* m_shape = nullptr;
};

class CPhrasePicker : public CPickerPopup {
 protected:
  UINT BackgroundFor(int) const override { return 282; }
  int PageCount() const override { return mahjong::MJ_PHRASE_PAGES; }
  void OnPageChanged() override;
  bool OnCreate(const CREATESTRUCTW& cs) override;
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  CSkinImage m_shape;
  CPhraseButton m_phrases[mahjong::MJ_PHRASES_A_PAGE];
  CBmpButton m_back, m_next, m_close;
};
