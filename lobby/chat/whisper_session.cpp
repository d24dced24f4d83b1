/*
 * Holds the whisper logic that needs no window: choosing a slot for a peer, and turning each line
 * into output calls and a record entry. SetPeer comes first, since the title, the record's folders
 * and the writing of the record all depend on the peer.
 */
#include "lobby/chat/whisper_session.h"

#include <cstdio>

#include "wire/gbk_text.h"

namespace chat {

const char* const kWhisperTooMany = "短信息窗口太多了，请关闭部分短信息窗口再试！";

int PickWhisperSlot(const std::vector<tagWhisperSlot>& slots, DWORD peerId, bool create) {
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (peerId != 0 && slots[i].dwPeerID == peerId) return int(i);
  if (!create) return -1;
  // A hidden window comes after a destroyed one because it still holds another peer's
  // conversation, which SetPeer clears on reuse.
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (!slots[i].created) return int(i);
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (!slots[i].visible) return int(i);
  // The index one past the end means the caller has to add a slot: three slots in use give 3, ten
  // give -1.
  return slots.size() < kWhisperWindowsMax ? int(slots.size()) : -1;
}

void CWhisperSession::SetPeer(DWORD peerId, const char* peerName, IWhisperOutput& output) {
  // Peer 0 means none was set yet, so a greeting written before the first peer stays.
  if (peer_ != 0 && peer_ != peerId) output.Clear();
  peer_ = peerId;
  std::string name = peerName != nullptr ? peerName : "";
  name.resize(gbk::FitLength(name.data(), name.size(), kSenderMax));
  peerName_ = name;
  files_.MakeFolders(RecordFolder(own_));
}

void CWhisperSession::Greet(IWhisperOutput& output) {
  output.Append("【温馨提示】", kWhisperNoticeRed, false);
  output.Append("客服人员不会以任何形式向您索取您的帐户信息，请玩家提高警惕，保护好自己帐号密码！", 0x000000, true);
}

std::string CWhisperSession::Title() const {
  char title[128];
  std::snprintf(title, sizeof(title), "[ %s ] － [ %s ]", peerName_.c_str(), server_.c_str());
  return title;
}

void CWhisperSession::AppendLine(IWhisperOutput& output, const char* sender, const char* text, COLORREF color,
                                 bool own, const tagRecordTime& now) {
  // The time, line feed and indent take 13 bytes and the terminator one, so a sender of up to 82
  // bytes fits whole; snprintf cuts what goes beyond.
  char head[96];
  std::snprintf(head, sizeof(head), "%s %02u:%02u:%02u\n   ", sender != nullptr ? sender : "", unsigned(now.wHour),
                unsigned(now.wMinute), unsigned(now.wSecond));
  output.Append(head, own ? kWhisperOwnHeader : kWhisperPeerHeader, false);
  output.Append(text != nullptr ? text : "", color, true);
  output.Append("", color, true);
  if (peer_ != 0) store_.Append(peer_, sender, now, text);
}

}  // namespace chat
