// The login dialog's window: it shows the login model (servers, saved accounts, proxy) in the
// skinned form, checks the form at OK and hands the logon to its caller, which opens the
// connection. Stored secrets go only through the model, sealed.
#pragma once

#include <windows.h>

#include <string>

#include "lobby/login/logon_dialog_model.h"
#include "platform/orvane/win/web_browser.h"
#include "platform/vastrel/win/bit_combo_box.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/winui/dialog.h"

class CLogonDialog;

// What the caller (the hall page) does with the dialog's outcome.
class ILogonDialogSink {
 public:
  virtual ~ILogonDialogSink() = default;
  // OK with a valid form: the dialog is hidden; the caller starts the connection and sends
  // what BuildLogonRequest gives.
  virtual void PostLogonRequest(CLogonDialog& dialog) = 0;
  // Cancel: the dialog is gone; the lobby ends (the caller closes its main window).
  virtual void OnLogonCancelled() = 0;
};

// Where the dialog opens pages and asks for its advertisement; a setting of the build.
struct tagLogonSite {
  std::string home = "http://www.pelmirant.example";
};

class CLogonDialog : public CDialog {
 public:
  // `resources` holds the template and the bitmaps (NULL: the program's module).
  // `settings` are the options the model works on (the proxy is shown from them).
  CLogonDialog(CLogonDialogModel& model, CGlobalSettings& settings, ILogonDialogSink* sink, tagLogonSite site = {},
               HINSTANCE resources = nullptr);
  ~CLogonDialog() override;

  CLogonDialogModel& Model() { return m_model; }
  bool IsProxyPanelOpen() const { return m_proxyOpen; }
  int SelectedTab() const { return m_tab; }
  int CollapsedHeight() const { return m_collapsedHeight; }

  void SetLogonMode(int mode);
  void SetProxyPanel(bool open);
  // The proxy test button: checks the fields, then asks the connection component.
  void TestProxy();
  // The logon request of the accepted form (see CLogonDialogModel::BuildLogonRequest).
  WORD BuildLogonRequest(const tagMachineSerial& serial, BYTE (&out)[LS_ACCOUNT_LOGON_SIZE]) const {
    return m_model.BuildLogonRequest(serial, out);
  }
  // After the logon finished: the choices are stored and the dialog is destroyed.
  bool StoreLogonChoices(DWORD userId, const char* passToken);
  // The screen size the first check compares (tests put in their own).
  void SetScreenSizeForChecks(int width, int height) {
    m_screenWidth = width;
    m_screenHeight = height;
  }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC dc) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

 private:
  void PlaceControls();
  void SetSkinImages();
  void SetTabImages();
  void FillCombo(int id, const tagComboModel& combo);
  void ShowAccountState();
  void FillProxyFields();
  void ShowFormCheck(const tagFormCheck& check);
  void OpenSitePage(const char* path);
  void SetPasswordEdit(const char* text);

  CLogonDialogModel& m_model;
  CGlobalSettings& m_settings;
  ILogonDialogSink* m_sink;
  tagLogonSite m_site;
  CSkinImage m_back;
  CSkinButton m_buttons[13];
  BitComboBoxVorleen m_serverCombo;
  BitComboBoxVorleen m_accountCombo;
  BitComboBoxVorleen m_gameIdCombo;
  CWebBrowser m_browser;
  CBrush m_rememberBrush;
  CBrush m_staticBrush;
  CBrush m_panelBrush;
  CFont m_labelFont;
  int m_tab = 0;
  bool m_proxyOpen = false;
  bool m_settingPassword = false;
  int m_collapsedHeight = 0;
  int m_width = 0;
  int m_screenWidth = 0;   // 0: the real screen
  int m_screenHeight = 0;
};
