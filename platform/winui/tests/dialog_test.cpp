/*
 * Runs real dialogs from the test resources and checks how they start, end and build their
 * controls. The modal class drives itself with a posted message, since DoModal does not return to
 * the test until the dialog ends. The modeless tests pump the application's loop by hand and watch
 * its count of dialogs. The tests for building in steps compare a snapshot of each control with
 * those of a dialog made whole.
 */
#include "platform/winui/app.h"
#include "platform/winui/dialog.h"
#include "platform/winui/tests/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // Posted, not sent, so it arrives only when DoModal's loop runs, after the initialization has
    // returned.
    PostMessage(kPressOk);
    return true;
  }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == kPressOk) {
      // Each branch takes the user's own route: WM_CLOSE must end in OnCancel, and a click on the
      // button in OnOK through WM_COMMAND.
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
    // The edit must be read before the base call ends the dialog; once DoModal has returned, its
    // window is gone.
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
  // Only the ping button is handled here. The rest must reach the base, or IDOK would never become
  // OnOK.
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
  // After DoModal the object holds neither the window nor the modal state.
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(dlg.IsModal());
}

TEST(Dialog, ModalCloseBoxIsCancel) {
  // No application object exists here, so a modal dialog must work without one.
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

  // Sent directly, so the handler has run by the next line and no loop is needed.
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PING, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_PING)));
  EXPECT_EQ(dlg.pings, 1);

  // Enter in the edit only becomes the default button's command when the loop hands the key to
  // the dialog manager.
  HWND edit = dlg.GetDlgItem(IDC_NAME);
  ASSERT_NE(edit, nullptr);
  // The key must be posted: only a queued message passes through the loop, which
  // PumpWaitingMessages then runs.
  PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_TRUE(app.PumpWaitingMessages());
  EXPECT_EQ(dlg.okCalls, 1);
  EXPECT_FALSE(dlg.IsWindow()) << "OK ends a modeless dialog by destroying it";
  EXPECT_EQ(app.ModelessCount(), 0u);
}

TEST(Dialog, ModelessDestroyedWithItsObject) {
  CWinApp app;
  // Kept outside the scope, so the window can still be asked about once its object is gone.
  HWND hwnd = nullptr;
  {
    CModelessDlg dlg;
    ASSERT_TRUE(dlg.Create());
    hwnd = dlg;
  }
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(app.ModelessCount(), 0u) << "a dialog gone must not stay in the loop's list";
}

// What the dialog manager made of a control, in the parent's z-order.
struct tagMadeControl {
  int id;
  std::wstring className, text;
  DWORD style, exStyle;
  RECT rect;
  HFONT font;
};

// Walks from the top child down the z-order, so the index in the result also checks the order of
// creation. Texts longer than 63 characters are cut.
std::vector<tagMadeControl> ControlsOf(HWND dialog) {
  std::vector<tagMadeControl> made;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    tagMadeControl m{};
    m.id = GetDlgCtrlID(c);
    wchar_t text[64] = {};
    GetClassNameW(c, text, 64);
    m.className = text;
    GetWindowTextW(c, text, 64);
    m.text = text;
    m.style = DWORD(GetWindowLongW(c, GWL_STYLE));
    m.exStyle = DWORD(GetWindowLongW(c, GWL_EXSTYLE));
    GetWindowRect(c, &m.rect);
    // Maps both corners from the screen to the dialog's client area, so dialogs at different
    // places on the screen compare equal.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&m.rect), 2);
    m.font = reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0));
    made.push_back(m);
  }
  return made;
}

// Counts the controls present when OnInitDialog runs, which shows that CreateInSteps initializes
// the dialog before the later ones are made.
class CStepsDlg : public CDialog {
 public:
  CStepsDlg() : CDialog(IDD_STEPS) {}
  std::size_t controlsAtInit = 0;

 protected:
  bool OnInitDialog() override {
    controlsAtInit = ControlsOf(m_hWnd).size();
    return false;
  }
};

// A dialog made in steps ends with the same controls as one made whole: same classes, texts,
// styles, places, fonts, order and default button, whatever the number made at once.
TEST(Dialog, MadeInStepsEndsAsTheWholeTemplate) {
  CWinApp app;
  HWND parent = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  CStepsDlg whole;
  ASSERT_TRUE(whole.Create(parent));
  const std::vector<tagMadeControl> expected = ControlsOf(whole);
  ASSERT_EQ(expected.size(), 7u);
  // The answer holds DC_HASDEFID in its high word and the button's id in its low word, so both
  // halves are checked.
  const LRESULT defId = SendMessageW(whole, DM_GETDEFID, 0, 0);
  ASSERT_EQ(HIWORD(defId), DC_HASDEFID);
  ASSERT_EQ(LOWORD(defId), IDOK);

  // Of the 7 controls, 0, 1 or 4 made at once leave 7, 6 or 3 for later.
  for (std::size_t atOnce : {std::size_t(0), std::size_t(1), std::size_t(4)}) {
    SCOPED_TRACE(atOnce);
    CStepsDlg steps;
    ASSERT_TRUE(steps.CreateInSteps(parent, atOnce));
    EXPECT_EQ(steps.controlsAtInit, atOnce);
    EXPECT_EQ(steps.ControlsLeft(), expected.size() - atOnce);
    // The OK button is not among the first four controls, so in each round it is made later and
    // the check of the default button below covers that case.
    EXPECT_EQ(steps.GetDlgItem(IDOK), nullptr);
    // The loop ends at the first NULL, so a control that failed to be made would show as a count
    // too low.
    std::size_t made = 0;
    while (steps.MakeNextControl() != nullptr) ++made;
    EXPECT_EQ(made, expected.size() - atOnce);
    EXPECT_EQ(steps.ControlsLeft(), 0u);
    const std::vector<tagMadeControl> got = ControlsOf(steps);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].id, expected[i].id);
      EXPECT_EQ(got[i].className, expected[i].className);
      EXPECT_EQ(got[i].text, expected[i].text);
      EXPECT_EQ(got[i].style, expected[i].style);
      EXPECT_EQ(got[i].exStyle, expected[i].exStyle);
      EXPECT_TRUE(EqualRect(&got[i].rect, &expected[i].rect));
      EXPECT_NE(got[i].font, nullptr);
      // Compared with the dialog's own font and not with `expected`, since each dialog may hold a
      // font handle of its own.
      EXPECT_EQ(got[i].font, reinterpret_cast<HFONT>(SendMessageW(steps, WM_GETFONT, 0, 0)));
    }
    EXPECT_EQ(SendMessageW(steps, DM_GETDEFID, 0, 0), defId);
  }
  // Also destroys the window of `whole`, which is still in scope, so that object's destructor runs
  // with its window already gone.
  DestroyWindow(parent);
}

TEST(Dialog, MadeInStepsWithAllAtOnceOrAMissingTemplate) {
  CWinApp app;
  HWND parent = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  CStepsDlg all;
  // Asking for exactly all 7 is the upper edge: nothing is left over, and MakeNextControl gives
  // NULL at once.
  ASSERT_TRUE(all.CreateInSteps(parent, 7));
  EXPECT_EQ(all.controlsAtInit, 7u);
  EXPECT_EQ(all.ControlsLeft(), 0u);
  EXPECT_EQ(all.MakeNextControl(), nullptr);
  CDialog missing(4242);
  // With no template there is no dialog and no list of later controls, so MakeNextControl must
  // give NULL here as well.
  EXPECT_FALSE(missing.CreateInSteps(parent, 0));
  EXPECT_EQ(missing.MakeNextControl(), nullptr);
  DestroyWindow(parent);
}

}  // namespace
