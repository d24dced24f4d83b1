// The Shengji programs' three skinned dialogs: the leave request (the player's reason, handed to
// the game dialog synchronously), one leave reply per request (agree or refuse within 15 s, one
// answer only), and the settings (sound, look-on, card spacing 10 to 25).
#pragma once

#include <windows.h>

#include <string>

#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_dialog.h"

namespace shengji {

class CLeaveRequestDlg : public CSkinDialogEx {
 public:
  CLeaveRequestDlg();
  void SetOwner(HWND owner) { m_owner = owner; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  HWND m_owner = nullptr;
  CSkinButton m_ok, m_cancel;
};

class CLeaveReplyDlg : public CSkinDialogEx {
 public:
  CLeaveReplyDlg(HWND owner, unsigned id);
  void ShowRequest(const char* question, const char* reason);
  unsigned Id() const { return m_id; }
  bool Answered() const { return m_answered; }
  int SecondsLeft() const { return m_seconds; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(UINT_PTR id) override;

 private:
  // The one answer this dialog gives; later ones are dropped.
  void Answer(bool agree);

  HWND m_owner;
  unsigned m_id;
  int m_seconds = 15;
  bool m_answered = false;
  CSkinButton m_ok, m_cancel;
};

class CSettingsDlg : public CSkinDialogEx {
 public:
  CSettingsDlg();
  bool m_bSound = true;
  bool m_bAllowLookon = false;
  int m_nCardSpace = 18;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CSkinButton m_ok, m_cancel;
};

// Cuts a GBK text to at most `bytes` bytes without splitting a character.
std::string CutGbk(const std::string& text, std::size_t bytes);

}  // namespace shengji
