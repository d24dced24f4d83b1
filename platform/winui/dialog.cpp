#include "platform/winui/dialog.h"

#include "platform/winui/app.h"

CDialog::CDialog(UINT templateId, HINSTANCE instance) : m_templateId(templateId), m_instance(instance) {}

CDialog::~CDialog() {
  if (m_hWnd != nullptr && !m_modal)
    if (CWinApp* app = CWinApp::Current()) app->RemoveModeless(m_hWnd);
}

HINSTANCE CDialog::TemplateInstance() const {
  if (m_instance != nullptr) return m_instance;
  if (CWinApp* app = CWinApp::Current()) return app->Instance();
  return GetModuleHandleW(nullptr);
}

INT_PTR CDialog::DoModal(HWND parent) {
  if (m_hWnd != nullptr) return -1;
  m_modal = true;
  const INT_PTR result = DialogBoxParamW(TemplateInstance(), MAKEINTRESOURCEW(m_templateId), parent,
                                         &CWnd::StaticDialogProc, reinterpret_cast<LPARAM>(this));
  m_modal = false;
  return result;
}

bool CDialog::Create(HWND parent) {
  if (m_hWnd != nullptr) return false;
  m_modal = false;
  HWND hwnd = CreateDialogParamW(TemplateInstance(), MAKEINTRESOURCEW(m_templateId), parent, &CWnd::StaticDialogProc,
                                 reinterpret_cast<LPARAM>(this));
  return hwnd != nullptr && m_hWnd == hwnd;
}

void CDialog::EndDialog(INT_PTR result) {
  if (m_hWnd == nullptr) return;
  if (m_modal)
    ::EndDialog(m_hWnd, result);
  else
    ::DestroyWindow(m_hWnd);
}

bool CDialog::OnInitDialog() { return true; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnCommand(WORD id, WORD, HWND) {
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

LRESULT CDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) return OnInitDialog() ? TRUE : FALSE;
  return CWnd::WindowProc(msg, wParam, lParam);
}

// The dialog manager does the default work when the procedure answers FALSE.
LRESULT CDialog::DefaultProc(UINT, WPARAM, LPARAM) { return 0; }

INT_PTR CALLBACK CWnd::StaticDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CDialog* self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr && msg == WM_INITDIALOG) {
    self = reinterpret_cast<CDialog*>(lParam);
    if (self != nullptr) {
      self->Attach(hwnd);
      if (!self->m_modal)
        if (CWinApp* app = CWinApp::Current()) app->AddModeless(hwnd);
    }
  }
  if (self == nullptr) return FALSE;  // messages before WM_INITDIALOG (WM_SETFONT) or after detach

  bool defaulted = false;
  const LRESULT result = self->Dispatch(msg, wParam, lParam, defaulted);
  if (msg == WM_NCDESTROY) {
    if (!self->m_modal)
      if (CWinApp* app = CWinApp::Current()) app->RemoveModeless(hwnd);
    self->Detach();
    self->PostNcDestroy();
    return FALSE;
  }
  if (defaulted) return FALSE;
  switch (msg) {
    // These answer through the return value itself.
    case WM_INITDIALOG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      return static_cast<INT_PTR>(result);
    default:
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
      return TRUE;
  }
}
