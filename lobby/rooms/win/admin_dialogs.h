// The room administration dialogs: a warning to one user (262), a user's rights (115), a system
// message (267) and the room's service options (268). Modeless, owned by the room page, made on
// first use and then only shown and raised; Cancel destroys the window and the next use makes
// it again. They send through the room, which checks the own master bits and the target.
#pragma once

#include <windows.h>

#include <string>

#include "lobby/rooms/room_admin.h"
#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_dialog.h"

namespace lobby {

class CAdminDialog : public CSkinDialog {
 public:
  CAdminDialog(UINT templateId, IRoomAdminPort& room) : CSkinDialog(templateId), room_(room) {}
  // Makes the window when it is gone, shows and raises it.
  bool ShowAdmin(HWND owner);
  bool IsCreated() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }

 protected:
  bool OnInitDialog() override;
  void OnCancel() override { ::DestroyWindow(m_hWnd); }
  // The boxes of these dialogs ask with the question mark.
  void Tell(const char* text, const char* caption = nullptr);
  std::string Text(int control) const;
  void ClearAndFocus(int control);

  IRoomAdminPort& room_;
  CSkinButton ok_;
  CSkinButton cancel_;
};

// A dialog about one user of the room.
class CUserAdminDialog : public CAdminDialog {
 public:
  using CAdminDialog::CAdminDialog;
  void SetTarget(DWORD userId, const char* name);
  DWORD Target() const { return target_; }

 protected:
  bool OnInitDialog() override;
  DWORD target_ = 0;
  std::string name_;
};

class CSendWarningDlg final : public CUserAdminDialog {
 public:
  explicit CSendWarningDlg(IRoomAdminPort& room);

 protected:
  void OnOK() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
};

class CUserRightDlg final : public CUserAdminDialog {
 public:
  explicit CUserRightDlg(IRoomAdminPort& room);
  // The boxes the own bits allow, and the target's current rights.
  void Refresh();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};

class CSystemMessageDlg final : public CAdminDialog {
 public:
  explicit CSystemMessageDlg(IRoomAdminPort& room);

 protected:
  void OnOK() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
};

class CRoomManageDlg final : public CAdminDialog {
 public:
  explicit CRoomManageDlg(IRoomAdminPort& room);

 protected:
  bool OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  CSkinButton buttons_[RS_ROOM_OPTION_BUTTONS];
};

}  // namespace lobby
