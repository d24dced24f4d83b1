// One whisper conversation as the whisper window holds it: the peer, the title, the greeting, the
// lines shown and the record they are written to; and which window of a room's list takes a peer.
#pragma once

#include <string>
#include <vector>

#include "lobby/chat/chat_records.h"

namespace chat {

constexpr std::size_t kWhisperWindowsMax = 10;
constexpr COLORREF kWhisperOwnHeader = 0x408000;
constexpr COLORREF kWhisperPeerHeader = 0xFF0000;
constexpr COLORREF kWhisperNoticeRed = 0x0000FF;
extern const char* const kWhisperTooMany;

// The output of a whisper window: plain text only.
struct IWhisperOutput {
  virtual ~IWhisperOutput() = default;
  virtual void Clear() = 0;
  virtual void Append(const char* text, COLORREF color, bool endLine) = 0;
};

struct tagWhisperSlot {
  DWORD dwPeerID;  // 0 before a peer is set
  bool created;    // its window exists
  bool visible;
};

// The window for `peerId`: the one of that peer; else, when `create`, the first destroyed one, the
// first hidden one, or a new one (index == slots.size()) below the maximum. -1 when none.
int PickWhisperSlot(const std::vector<tagWhisperSlot>& slots, DWORD peerId, bool create);

class CWhisperSession {
 public:
  CWhisperSession(IRecordFilePort& files, DWORD ownUserId, std::string serverName)
      : store_(files, ownUserId), files_(files), own_(ownUserId), server_(std::move(serverName)) {}

  // A new peer clears the output; the record's folders are made.
  void SetPeer(DWORD peerId, const char* peerName, IWhisperOutput& output);
  // The two lines a fresh output starts with.
  static void Greet(IWhisperOutput& output);
  // "[ peer ] － [ server ]"
  std::string Title() const;
  // A line of the conversation: shown and appended to the record (a record that cannot be
  // written costs only the record; the line is still shown).
  void AppendLine(IWhisperOutput& output, const char* sender, const char* text, COLORREF color, bool own,
                  const tagRecordTime& now);
  DWORD Peer() const { return peer_; }
  const std::string& PeerName() const { return peerName_; }
  std::string RecordPath() const { return peer_ != 0 ? RecordFile(own_, peer_) : std::string(); }

 private:
  CChatRecordStore store_;
  IRecordFilePort& files_;
  DWORD own_;
  std::string server_;
  DWORD peer_ = 0;
  std::string peerName_;
};

}  // namespace chat
