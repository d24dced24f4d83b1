// A stand-in client for the process tests. It writes its command line and working folder to the
// file CHANNEL_CHILD_LOG names, then does what CHANNEL_CHILD_MODE says: "exit" ends at once with
// code 7, "hang" sleeps for a minute, "send:<hex window>" sends one channel message to that
// window (which only arrives if the lobby answers sent messages while it waits) and ends,
// "echo:<hex window>" is the bare half of the relay benchmark: a hidden top-level window that
// tells that window its handle (main 9, sub 1) and answers every channel message, from inside
// its handler, with the same head and the body reversed (one bare SendMessageTimeout, as the
// channel sends), until it gets main 9, sub 9.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "platform/pondria/ipc_copy_data.h"

namespace {

std::wstring Env(const wchar_t* name) {
  wchar_t value[1024] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, 1024);
  return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

void WriteLog(const std::wstring& path) {
  if (path.empty()) return;
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  const std::wstring text = std::wstring(GetCommandLineW()) + L"\n" + folder + L"\n";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), DWORD(text.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK EchoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    bridge::tagBridgeHead head;
    const BYTE* body = nullptr;
    WORD size = 0;
    if (data == nullptr ||
        !bridge::DecodeBridgePacket(DWORD(data->dwData), data->lpData, data->cbData, &head, &body, &size))
      return FALSE;
    if (head.wMainCmd == 9 && head.wSubCmd == 9) {
      PostQuitMessage(0);
      return TRUE;
    }
    // A bare send: the packet built in place and one call, nothing of the channel's layers.
    BYTE packet[bridge::BR_PACKET_MAX];
    std::memcpy(packet, data->lpData, bridge::BR_HEAD_SIZE);
    for (WORD i = 0; i < size; ++i) packet[bridge::BR_HEAD_SIZE + i] = body[size - 1 - i];
    COPYDATASTRUCT answer{bridge::BR_COPYDATA_TAG, data->cbData, packet};
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(reinterpret_cast<HWND>(wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd),
                               reinterpret_cast<LPARAM>(&answer), SMTO_NORMAL | SMTO_ABORTIFHUNG, 5000, &result) &&
           result != 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int RunEcho(HWND to) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = EchoProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ChannelChildEcho";
  if (RegisterClassW(&wc) == 0) return 9;
  HWND own = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
  if (own == nullptr) return 9;
  if (!CIPCSendCopyData(to, own).SendData(9, 1)) return 10;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  DestroyWindow(own);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  _set_error_mode(_OUT_TO_STDERR);
  WriteLog(Env(L"CHANNEL_CHILD_LOG"));
  const std::wstring mode = Env(L"CHANNEL_CHILD_MODE");
  if (mode == L"hang") {
    Sleep(60000);
    return 1;
  }
  if (mode.rfind(L"echo:", 0) == 0)
    return RunEcho(reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoul(mode.c_str() + 5, nullptr, 16))));
  if (mode.rfind(L"send:", 0) == 0) {
    HWND target = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoul(mode.c_str() + 5, nullptr, 16)));
    const BYTE mark = 0x5A;
    return CIPCSendCopyData(target, nullptr).SendData(9, 9, &mark, 1) ? 0 : 8;
  }
  return 7;
}
