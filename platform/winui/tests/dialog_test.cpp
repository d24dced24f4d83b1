#include "platform/winui/app.h"
#include "platform/winui/dialog.h"
#include "platform/winui/tests/resource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr UINT kPressOk = WM_APP + 10;

// Fills its edit in OnInitDialog, then presses its own OK button once the loop runs.
class CModalDlg : public CDialog {
 public:
  CModalDlg() : CDialog(IDD_MODAL) {}
  std::string caption;
  std::string textAtOk;
  bool closeInstead = false;
  int okCalls = 0;
  int cancelCalls = 0;

 protected:
  bool OnInitDialog() override {
    EXPECT_TRUE(IsModal());
    caption = GetWindowText();
    SetDlgItemText(IDC_NAME, "你好");
    PostMessage(kPressOk);
    return true;
  }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == kPressOk) {
      if (closeInstead)
        PostMessage(WM_CLOSE);
      else
        ::SendMessageW(GetDlgItem(IDOK), BM_CLICK, 0, 0);
      return 0;
    }
    return CDialog::WindowProc(msg, w, l);
  }
  void OnOK() override {
    ++okCalls;
    textAtOk = GetDlgItemText(IDC_NAME);
    CDialog::OnOK();
  }
  void OnCancel() override {
    ++cancelCalls;
    CDialog::OnCancel();
  }
};

class CModelessDlg : public CDialog {
 public:
  CModelessDlg() : CDialog(IDD_MODELESS) {}
  int pings = 0;
  int okCalls = 0;
  bool initDone = false;

 protected:
  bool OnInitDialog() override {
    initDone = true;
    return true;
  }
  bool OnCommand(WORD id, WORD code, HWND control) override {
    if (id == IDC_PING) {
      ++pings;
      return true;
    }
    return CDialog::OnCommand(id, code, control);
  }
  void OnOK() override {
    ++okCalls;
    CDialog::OnOK();
  }
};

TEST(Dialog, ModalRunsFromTemplateAndEndsWithOk) {
  CWinApp app;
  CModalDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.caption, "测试对话框");
  EXPECT_EQ(dlg.textAtOk, "你好");
  EXPECT_EQ(dlg.okCalls, 1);
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(dlg.IsModal());
}

TEST(Dialog, ModalCloseBoxIsCancel) {
  CModalDlg dlg;
  dlg.closeInstead = true;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.cancelCalls, 1);
  EXPECT_EQ(dlg.okCalls, 0);
}

TEST(Dialog, MissingTemplateFails) {
  CDialog dlg(4242);
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_FALSE(dlg.Create());
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST(Dialog, ModelessRoutedThroughTheApplicationLoop) {
  CWinApp app;
  CModelessDlg dlg;
  ASSERT_TRUE(dlg.Create());
  ASSERT_TRUE(dlg.IsWindow());
  EXPECT_TRUE(dlg.initDone);
  EXPECT_FALSE(dlg.IsModal());
  EXPECT_EQ(CWnd::FromHandle(dlg), &dlg);
  EXPECT_EQ(app.ModelessCount(), 1u);
  EXPECT_EQ(dlg.GetWindowText(), "非模态");

  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PING, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_PING)));
  EXPECT_EQ(dlg.pings, 1);

  // Enter in the edit only becomes the default button's command when the loop hands the key to
  // the dialog manager.
  HWND edit = dlg.GetDlgItem(IDC_NAME);
  ASSERT_NE(edit, nullptr);
  PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_TRUE(app.PumpWaitingMessages());
  EXPECT_EQ(dlg.okCalls, 1);
  EXPECT_FALSE(dlg.IsWindow()) << "OK ends a modeless dialog by destroying it";
  EXPECT_EQ(app.ModelessCount(), 0u);
}

TEST(Dialog, ModelessDestroyedWithItsObject) {
  CWinApp app;
  HWND hwnd = nullptr;
  {
    CModelessDlg dlg;
    ASSERT_TRUE(dlg.Create());
    hwnd = dlg;
  }
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(app.ModelessCount(), 0u) << "a dialog gone must not stay in the loop's list";
}

}  // namespace
