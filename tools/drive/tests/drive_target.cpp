// The program drive.exe is tested against: a dialog whose button copies the edit's text into a
// label, with a plain background colour a screenshot can be checked for.
#include "platform/winui/app.h"
#include "platform/winui/dialog.h"
#include "platform/winui/gdi.h"
#include "platform/winui/text.h"
#include "tools/drive/tests/target_resource.h"

#include <shellapi.h>
#include <stdlib.h>

#include <string>

namespace {

constexpr COLORREF kBackground = RGB(0, 128, 255);

class CTargetDlg : public CDialog {
 public:
  explicit CTargetDlg(std::string title) : CDialog(IDD_TARGET), m_title(std::move(title)) {}

 protected:
  bool OnInitDialog() override {
    SetWindowText(m_title.c_str());
    return true;
  }
  bool OnCommand(WORD id, WORD code, HWND control) override {
    if (id == IDC_COPY) {
      SetDlgItemText(IDC_OUTPUT, ("收到:" + GetDlgItemText(IDC_INPUT)).c_str());
      return true;
    }
    return CDialog::OnCommand(id, code, control);
  }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_CTLCOLORDLG) return reinterpret_cast<LRESULT>(m_background.Get());
    if (msg == UM_TARGET_PING) return TARGET_ANSWER;
    return CDialog::WindowProc(msg, w, l);
  }

 private:
  std::string m_title;
  CBrush m_background{CreateSolidBrush(kBackground)};
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  _set_error_mode(_OUT_TO_STDERR);
  CWinApp app(instance);
  // The title carries the first argument, so tests running side by side find their own copy.
  std::string title = "驱动测试";
  int argc = 0;
  if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
    if (argc > 1) title += " " + winui::WideToGbk(argv[1]);
    LocalFree(argv);
  }
  CTargetDlg dlg(title);
  return dlg.DoModal() == IDOK ? TARGET_EXIT_OK : TARGET_EXIT_CANCEL;
}
