// Dialog 182: asks for the password of a locked table before a seat is requested there.
#pragma once

#include <windows.h>

#include "platform/vastrel/win/skin_button.h"
#include "platform/vastrel/win/skin_dialog.h"

class CTablePasswordDialog final : public CSkinDialog {
 public:
  static constexpr int kMaxPassword = 32;  // characters; the buffer holds one more

  // OK copies the typed text into `buffer` (at most `size` bytes with its NUL); Cancel leaves
  // the buffer as it was.
  CTablePasswordDialog(char* buffer, WORD size);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  char* buffer_;
  WORD size_;
  CSkinButton ok_;
  CSkinButton cancel_;
};

inline constexpr const char* kTablePasswordMissing = "请输入桌子密码！";
