// Dialogs from resource templates, modal (DoModal) or modeless (Create). A modeless dialog is
// known to the application object while it lives, so the message loop routes its keys.
#pragma once

#include "platform/winui/wnd.h"

class CDialog : public CWnd {
 public:
  // `instance` holds the template; NULL: the application's module, else the program's.
  explicit CDialog(UINT templateId, HINSTANCE instance = nullptr);
  // A modeless dialog still alive leaves the loop's list before the window base destroys it.
  ~CDialog() override;

  // Runs the dialog until EndDialog; returns its result, or -1 when it could not be made.
  INT_PTR DoModal(HWND parent = nullptr);
  // Makes the modeless dialog; the template decides whether it shows (WS_VISIBLE).
  bool Create(HWND parent = nullptr);
  // Modal: ends DoModal with `result`. Modeless: destroys the dialog.
  void EndDialog(INT_PTR result);

  bool IsModal() const { return m_modal; }
  UINT TemplateId() const { return m_templateId; }

 protected:
  // Return true to let the system give the focus to the first control.
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // IDOK and IDCANCEL go to OnOK and OnCancel; others to the derived class.
  bool OnCommand(WORD id, WORD code, HWND control) override;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  HINSTANCE TemplateInstance() const;

  UINT m_templateId;
  HINSTANCE m_instance;
  bool m_modal = false;
  friend class CWnd;
};
