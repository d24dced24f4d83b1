// Stand-ins for the face queue's ports: a link that records what is sent, and a lobby that keeps
// its face files in memory and logs every call.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lobby/faces/face_queue.h"

class CFakeFaceLink : public IFaceLink {
 public:
  bool HasConnection() const override { return made; }
  bool IsLinked() const override { return linked; }
  // The link is down after this even when it returns true: a test sets `linked` again itself
  // before a Send can succeed.
  bool ReconnectLogonServer() override {
    ++reconnects;
    linked = false;
    return reconnectWorks;
  }
  // A refused send leaves no record. The body is copied, so the sender may reuse its buffer; size
  // 0 records an empty body.
  bool Send(WORD main, WORD sub, const void* data, WORD size) override {
    if (!linked) return false;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    sent.push_back({main, sub, std::vector<BYTE>(bytes, bytes + size)});
    return true;
  }
  // Only the link drops; `made` stays set, so HasConnection still answers true.
  void Close() override {
    ++closes;
    linked = false;
  }

  struct tagSent {
    WORD main;
    WORD sub;
    std::vector<BYTE> body;
  };
  bool made = true;
  bool linked = false;
  bool reconnectWorks = true;
  int reconnects = 0;
  int closes = 0;
  std::vector<tagSent> sent;
};

class CFakeFaceHost : public IFaceHost {
 public:
  using Key = std::pair<DWORD, DWORD>;
  int ShowMessage(const char* text, const char* caption, unsigned) override {
    messages.push_back(std::string(caption) + ": " + text);
    return 1;
  }
  // An empty `wait` means that no wait window is showing.
  void ShowWait(const char* text) override { wait = text; }
  void HideWait() override { wait.clear(); }
  // No timer runs here: the interval is only noted, with 0 for stopped, and a test calls
  // OnFaceTimer itself.
  void StartFaceTimer(unsigned ms) override { timerMs = ms; }
  void StopFaceTimer() override { timerMs = 0; }
  // Failed attempts are counted too, and they leave a file already kept under that key as it was.
  bool WriteFaceFile(DWORD userId, DWORD version, const BYTE* data, DWORD size) override {
    ++writes;
    if (!writeWorks) return false;
    files[{userId, version}].assign(data, data + size);
    return true;
  }
  void DeleteFaceFile(DWORD userId, DWORD version) override { files.erase({userId, version}); }
  bool ReadUploadFile(std::vector<BYTE>& out) override {
    if (!haveUpload) return false;
    out = upload;
    return true;
  }
  // Works like a rename: afterwards the upload file is gone, so a second move or a read fails
  // until a new one is written. The flag decides this, not the bytes left in `upload`.
  bool MoveUploadFile(DWORD userId, DWORD version) override {
    if (!haveUpload) return false;
    files[{userId, version}] = upload;
    haveUpload = false;
    return true;
  }
  // The kept face becomes MyFace.png as it is (the window layer re-encodes it).
  bool PrepareReupload(DWORD userId, DWORD version) override {
    // The face is copied, so its entry in `files` stays.
    auto it = files.find({userId, version});
    if (it == files.end()) return false;
    upload = it->second;
    haveUpload = true;
    return true;
  }
  void OnFaceStored(DWORD userId, DWORD version) override { stored.push_back({userId, version}); }
  void OnOwnFaceChanged(DWORD version, DWORD userId) override { rooms.push_back({version, userId}); }

  std::vector<std::string> messages;
  std::string wait;
  unsigned timerMs = 0;
  bool writeWorks = true;
  int writes = 0;
  std::map<Key, std::vector<BYTE>> files;
  bool haveUpload = false;
  std::vector<BYTE> upload;
  // Pairs of {user, version}, the reverse of the order in `rooms`.
  std::vector<Key> stored;
  std::vector<std::pair<DWORD, DWORD>> rooms;  // {version, user} as WM_USER+200 carries them
};
