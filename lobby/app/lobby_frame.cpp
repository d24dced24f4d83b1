/*
 * Creates the lobby frame with zero size and no visible style; closing destroys it, and its
 * destruction posts the quit message.
 */
#include "lobby/app/lobby_frame.h"

namespace lobby {

bool CLobbyFrame::CreateFrame() {
  tagCreateArgs args;
  args.className = LOBBY_WINDOW_CLASS;
  args.title = "";
  args.style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_MINIMIZEBOX;
  args.x = args.y = args.width = args.height = 0;
  return Create(args);
}

void CLobbyFrame::OnClose() { DestroyWindow(); }

void CLobbyFrame::OnDestroy() { PostQuitMessage(0); }

}  // namespace lobby
