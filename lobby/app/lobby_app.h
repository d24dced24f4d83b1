// The lobby's application object: single instance, class library facilities, registry key,
// options, the global context, the window class and the hidden main frame.
#pragma once

#include "lobby/app/lobby_frame.h"
#include "platform/winui/app.h"

namespace lobby {

class CLobbyApp : public CWinApp {
 public:
  explicit CLobbyApp(HINSTANCE instance) : CWinApp(instance) {}
  CLobbyFrame& Frame() { return m_frame; }

 protected:
  bool InitInstance() override;
  int ExitInstance() override;

 private:
  bool m_oleStarted = false;
  CLobbyFrame m_frame;
};

}  // namespace lobby
