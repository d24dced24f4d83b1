// A whisper window (dialog 110): one peer's conversation, its input and its chat record. Top
// level, owned by the room page; closing destroys the window only, and the page opens it again.
#pragma once

#include <windows.h>

#include <string>

#include "lobby/chat/whisper_session.h"
#include "lobby/chat/win/expression_panel.h"
#include "platform/winui/dialog.h"

namespace lobby {

// The chat record's files through the wide Windows calls (names are GBK).
class CWinRecordFiles final : public chat::IRecordFilePort {
 public:
  bool MakeFolders(const std::string& folder) override;
  bool FileSize(const std::string& path, std::uint64_t* size) override;
  bool Append(const std::string& path, const std::string& data) override;
  bool Truncate(const std::string& path, std::uint64_t size) override;
  bool ReadAll(const std::string& path, std::size_t limit, std::vector<BYTE>* out) override;
};

// Where a typed whisper goes: the room model's answer (enWhisperSend as an int).
struct IWhisperSendPort {
  virtual ~IWhisperSendPort() = default;
  virtual int SendWhisperTo(DWORD peerId, const char* text) = 0;
};

class CWhisperDialog final : public CDialog, public chat::IWhisperOutput {
 public:
  CWhisperDialog(chat::IRecordFilePort& files, DWORD ownUserId, const char* serverName, IWhisperSendPort* sender);

  // Creates the window when it is gone, sets the peer, shows and raises it.
  bool Open(HWND owner, DWORD peerId, const char* peerName);
  // A line of the conversation (shown and recorded).
  void AddLine(const char* sender, const char* text, COLORREF color, bool own);
  void SendInput();
  DWORD Peer() const { return session_.Peer(); }
  bool IsCreated() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }
  bool IsShown() const { return IsCreated() && ::IsWindowVisible(m_hWnd); }

  // chat::IWhisperOutput
  void Clear() override;
  void Append(const char* text, COLORREF color, bool endLine) override;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnOK() override { SendInput(); }
  void OnCancel() override { ::DestroyWindow(m_hWnd); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void SystemLine(const char* text);

  void ShowExpressions();
  void OnExpressionPicked(int index);

  chat::CWhisperSession session_;
  IWhisperSendPort* sender_;
  CExpressionPanel expressions_;
};

}  // namespace lobby
