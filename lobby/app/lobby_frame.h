// The lobby's main frame window: class "PelmirantTovarin", hidden until the logon has finished.
#pragma once

#include "platform/winui/wnd.h"

namespace lobby {

constexpr wchar_t LOBBY_WINDOW_CLASS[] = L"PelmirantTovarin";

class CLobbyFrame : public CWnd {
 public:
  bool CreateFrame();

 protected:
  void OnClose() override;
  void OnDestroy() override;
};

}  // namespace lobby
