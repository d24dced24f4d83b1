// The system configuration dialog: a skinned dialog with the page list on its left and the
// option pages on its right, working on the options model. OK applies what both pages hold;
// writing the options to the profile is the options store's, at program end.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "lobby/options/option_dialog_model.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_dialog.h"
#include "platform/vastrel/win/skin_image.h"
#include "platform/winui/dialog.h"
#include "platform/winui/wnd.h"

// One page: a child dialog with a title, a short name for the list, a load and a save step.
class COptionPage : public CDialog {
 public:
  explicit COptionPage(UINT templateId, HINSTANCE instance) : CDialog(templateId, instance) {}
  virtual const char* PageTitle() const = 0;
  virtual const char* ListTitle() const = 0;
  // Takes what the controls hold; false (having said why) keeps the dialog open. A page whose
  // window was never made keeps the values it was given.
  virtual bool SavePage() = 0;
  // The control a refused save focused.
  int RefusedFocus() const { return m_refusedFocus; }

 protected:
  void OnOK() override;
  void OnCancel() override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC dc) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int m_refusedFocus = 0;

 private:
  CBrush m_backBrush;
};

class CSystemPage : public COptionPage {
 public:
  CSystemPage(const tagSystemPageValues& values, HINSTANCE instance);
  const char* PageTitle() const override { return "系统配置选项"; }
  const char* ListTitle() const override { return "系统配置"; }
  bool SavePage() override;
  const tagSystemPageValues& Values() const { return m_values; }

 protected:
  bool OnInitDialog() override;

 private:
  tagSystemPageValues m_values;
};

class CTableRulePage : public COptionPage {
 public:
  CTableRulePage(const tagTableRuleValues& values, HINSTANCE instance);
  ~CTableRulePage() override;
  const char* PageTitle() const override { return "桌子规则选项"; }
  const char* ListTitle() const override { return "桌子规则"; }
  bool SavePage() override;
  const tagTableRuleValues& Values() const { return m_values; }

 protected:
  bool OnInitDialog() override;

 private:
  tagTableRuleValues m_values;
};

// The page list: rows of pictures with the pages' short names; a click selects a page.
class COptionBar : public CWnd {
 public:
  bool CreateBar(HWND parent, const RECT& rect);
  void AddPage(COptionPage* page);
  // The rectangle pages take inside `dialog`; pages already made are moved into it.
  void SetPageRect(const RECT& rect, HWND dialog);
  bool SelectPage(int index);
  int SelectedPage() const { return m_selected; }
  int HoverPage() const { return m_hover; }
  int PageCount() const { return static_cast<int>(m_pages.size()); }
  COptionPage* Page(int index) const { return index >= 0 && index < PageCount() ? m_pages[index] : nullptr; }
  // The row under (x, y) of the bar, -1 for none.
  int HitTest(int x, int y) const;

 protected:
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC dc) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<COptionPage*> m_pages;
  int m_selected = -1;
  int m_hover = -1;
  RECT m_pageRect{};
  HWND m_dialog = nullptr;
  CSkinImage m_pictures[4];  // row, row under the mouse, selected row, bottom
};

class CSystemOptionDialog : public CSkinDialog {
 public:
  // `instance` holds the templates (NULL: the program's module); `hotKeyWindow` is the window
  // the boss key is registered on (NULL: none).
  CSystemOptionDialog(CSystemOptionModel& model, HINSTANCE instance = nullptr, HWND hotKeyWindow = nullptr);
  ~CSystemOptionDialog() override;

  COptionBar& Bar() { return m_bar; }
  bool BossKeyChanged() const { return m_bossKeyChanged; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  CSystemOptionModel& m_model;
  HWND m_hotKeyWindow;
  COptionBar m_bar;
  std::unique_ptr<CSystemPage> m_systemPage;
  std::unique_ptr<CTableRulePage> m_tablePage;
  CSkinButton m_ok;
  CSkinButton m_cancel;
  bool m_bossKeyChanged = false;
};
