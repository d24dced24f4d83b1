// Test fixtures: a top-level window that receives channel messages and records them, and the
// peer program's protocol (commands of a test group, never used by the real channel).
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "platform/pondria/ipc_copy_data.h"
#include "platform/winui/wnd.h"

namespace pondria_test {

constexpr WORD kTestMain = 77;
constexpr WORD kPeerHello = 1;  // peer -> test, no body
constexpr WORD kPeerEcho = 2;   // test -> peer: answer with kPeerReply and the body reversed
constexpr WORD kPeerReply = 3;  // peer -> test
constexpr WORD kPeerQuit = 9;   // test -> peer: end with exit code = the body's first byte

struct tagReceived {
  WORD main;
  WORD sub;
  std::vector<BYTE> body;
  HWND sender;
};

}  // namespace pondria_test

// Declared outside any anonymous namespace: the sink is an interface implementation.
class CRecordingSink : public IChannelEvents {
 public:
  void COMPONENT_CALL Release() override {}
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    if (InterfaceMatches(iid, version, IID_IChannelEvents, VER_INTERFACE_DEFAULT) || AsksForUnknown(iid, version))
      return static_cast<IChannelEvents*>(this);
    return nullptr;
  }
  bool COMPONENT_CALL OnClientMessage(const bridge::tagBridgeHead* head, const void* body, WORD size,
                                      HWND sender) override {
    pondria_test::tagReceived r{head->wMainCmd, head->wSubCmd, {}, sender};
    if (size > 0) r.body.assign(static_cast<const BYTE*>(body), static_cast<const BYTE*>(body) + size);
    received.push_back(r);
    if (onMessage) onMessage(received.back());
    return accept;
  }

  std::vector<pondria_test::tagReceived> received;
  std::function<void(const pondria_test::tagReceived&)> onMessage;
  bool accept = true;
};

// A sink that answers nothing but IUnknownEx.
class CNoChannelSink : public IUnknownEx {
 public:
  void COMPONENT_CALL Release() override {}
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    return AsksForUnknown(iid, version) ? this : nullptr;
  }
};

class CChannelWindow : public CWnd {
 public:
  bool CreateTopLevel(const char* title) {
    tagCreateArgs args;
    args.title = title;
    args.style = WS_OVERLAPPEDWINDOW;
    args.width = 200;
    args.height = 100;
    return Create(args) && receiver.SetChannelMessageSink(&sink);
  }

  CIPCRecvCopyData receiver;
  CRecordingSink sink;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_COPYDATA) {
      if (receiver.OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam)))
        return TRUE;
      return Default();
    }
    return CWnd::WindowProc(msg, wParam, lParam);
  }
};
