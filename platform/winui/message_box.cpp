/*
 * Shows message boxes through one replaceable handler. While a handler is installed it gets the
 * call; otherwise the GBK texts are converted to UTF-16 for MessageBoxW.
 */
#include "platform/winui/message_box.h"

#include "platform/winui/text.h"

#include <string>
#include <utility>

namespace winui {
namespace {

int SystemMessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
  const std::wstring wideText = GbkToWide(text ? text : "");
  if (caption == nullptr) return MessageBoxW(owner, wideText.c_str(), nullptr, flags);
  const std::wstring wideCaption = GbkToWide(caption);
  return MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), flags);
}

// The one replaceable hook; the window thread is the only caller.
MessageBoxHandler& Handler() {
  // Built on first use, so an override made during static initialization already finds it
  // constructed.
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
  const MessageBoxHandler& handler = Handler();
  // The handler sees a null text as empty, but a null caption stays null.
  if (handler) return handler(owner, text ? text : "", caption, flags);
  return SystemMessageBox(owner, text, caption, flags);
}

MessageBoxHandler ReplaceMessageBox(MessageBoxHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace winui
