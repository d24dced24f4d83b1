/*
 * Builds the application object and returns its Run result as the exit code.
 */
#include <windows.h>

#include "lobby/app/win/lobby_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  lobby::CLobbyApp app(instance);
  return app.Run();
}
