// The lobby's application object: single instance, class library facilities, registry key,
// options, the global context, the window class and the hidden main frame.
#pragma once

#include <memory>

#include "lobby/app/win/lobby_context.h"
#include "lobby/frame/win/lobby_frame.h"
#include "lobby/hall/win/logon_form.h"
#include "lobby/login/win/dpapi_protector.h"
#include "lobby/options/global_settings.h"
#include "lobby/options/win/registry_profile_store.h"
#include "lobby/web/win/web_host_site.h"
#include "platform/winui/app.h"

namespace lobby {

class CLobbyApp : public CWinApp {
 public:
  explicit CLobbyApp(HINSTANCE instance);
  CLobbyFrame& Frame() { return *frame_; }

 protected:
  bool InitInstance() override;
  int ExitInstance() override;

 private:
  bool oleStarted_ = false;
  // The web pages' external object for the whole run, and the manager of the browsers' sites.
  CExternalDispatch external_;
  CWebHostManager webHost_{external_};
  CRegistryProfileStore store_;
  CDpapiProtector protector_;
  CGlobalSettings settings_;
  CLogonFormWindow logonForm_;
  // Before the frame: its windows use the context until they are gone.
  CLobbyContext context_;
  std::unique_ptr<CLobbyFrame> frame_;
};

// Tests only: when PELMIRANT_TEST_BOXES names a file, every message box is written there
// (caption, a tab, the text with its line feeds as "\n", UTF-8, one line each) and answered
// at once: IDYES for a question with yes and no, IDOK otherwise.
void InstallTestMessageBoxes();

}  // namespace lobby
