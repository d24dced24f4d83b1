// Dialogs from resource templates, modal (DoModal) or modeless (Create). A modeless dialog is
// known to the application object while it lives, so the message loop routes its keys.
#pragma once

#include <cstddef>
#include <vector>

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
  // Makes the modeless dialog with only the first `count` controls of its template; the others
  // are made later, one a call to MakeNextControl, in the template's order (so tab order and
  // z-order stay the template's). A heavy page is built this way in short steps from the
  // message loop. A template that cannot be read is made whole.
  bool CreateInSteps(HWND parent, std::size_t count);
  // Makes the next control of the template not made yet, as the dialog manager would; NULL once
  // every control is made (or when it could not be).
  HWND MakeNextControl();
  std::size_t ControlsLeft() const { return m_later.size() - m_nextLater; }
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

  // A control of an extended template, as read from it; the pointers point into the resource.
  struct tagTemplateControl {
    DWORD exStyle, style, id;
    short x, y, cx, cy;
    const wchar_t* className;  // a name, or an ordinal (MAKEINTRESOURCE)
    const wchar_t* title;      // a text, or the 0xFFFF-and-ordinal form the control reads
    const void* data;          // creation data, NULL when none
  };
  static bool ReadTemplate(const BYTE* data, std::size_t size, std::size_t* headSize,
                           std::vector<tagTemplateControl>* controls, std::vector<std::size_t>* ends);

  std::vector<tagTemplateControl> m_later;  // the controls CreateInSteps left for later
  std::size_t m_nextLater = 0;

  UINT m_templateId;
  HINSTANCE m_instance;
  bool m_modal = false;
  friend class CWnd;
};
