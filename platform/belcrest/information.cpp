#include "platform/belcrest/information.h"

#include "platform/winui/message_box.h"

int ShowInformation(const char* text, UINT flags, const char* caption) {
  return ShowInformationEx(nullptr, text, flags, caption);
}

int ShowInformationEx(HWND owner, const char* text, UINT flags, const char* caption) {
  // An owner that is no window would make the box fail; it is shown without one instead.
  if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
  return winui::ShowMessageBox(owner, text ? text : "", caption ? caption : "", flags);
}
