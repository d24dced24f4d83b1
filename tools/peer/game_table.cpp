/*
 * Keeps one table's users in viewers_, and nearly every change to seats or readiness ends in
 * CheckStart, which arms or cancels the start timer. Advance moves the clock and fires due timers;
 * the start timer checks the conditions again and then hands over to the module's StartGame. The
 * module reports back through GameEnded, which clears the ready marks and lets the cycle begin
 * again. Outgoing messages pass through the host, which is held by reference and must outlive the
 * table.
 */
#include "tools/peer/game_table.h"

#include <algorithm>
#include <cstring>

#include "wire/channel.h"
#include "wire/frame_messages.h"

namespace peer {

using namespace frame;

CGameTable::CGameTable(WORD tableNo, WORD chairs, ITableHost& host)
    : tableNo_(tableNo),
      chairs_(chairs),
      host_(host),
      ready_(chairs, false),
      allowLookon_(chairs, false),
      occupied_(chairs, false) {}

// Occupation only counts towards Attended. It does not make the chair held, so HolderOf still
// gives 0 and the chair counts as ready.
void CGameTable::SetOccupied(WORD chair, bool occupied) {
  if (chair >= chairs_) return;
  occupied_[chair] = occupied;
  CheckStart();
}

bool CGameTable::Attended() const {
  if (!viewers_.empty()) return true;
  return std::all_of(occupied_.begin(), occupied_.end(), [](bool o) { return o; });
}

// The pointer goes into viewers_ and is invalid once a user is added or removed. A user has at
// most one entry, because SitDown and LookOn call Leave before adding one.
tagTableViewer* CGameTable::FindViewer(DWORD userId) {
  for (tagTableViewer& v : viewers_)
    if (v.userId == userId) return &v;
  return nullptr;
}

const tagTableViewer* CGameTable::ViewerOf(DWORD userId) const {
  for (const tagTableViewer& v : viewers_)
    if (v.userId == userId) return &v;
  return nullptr;
}

bool CGameTable::IsHeld(WORD chair) const { return HolderOf(chair) != 0; }

// Zero means no holder, which is why SitDown refuses user id 0. Watchers of the chair are skipped.
DWORD CGameTable::HolderOf(WORD chair) const {
  for (const tagTableViewer& v : viewers_)
    if (!v.watcher && v.chair == chair) return v.userId;
  return 0;
}

// A chair without a client is always ready, so players never wait for automatic ones.
bool CGameTable::IsReady(WORD chair) const {
  if (chair >= chairs_) return false;
  return !IsHeld(chair) || ready_[chair];
}

bool CGameTable::SitDown(DWORD userId, WORD chair) {
  if (chair >= chairs_ || userId == 0) return false;
  const DWORD holder = HolderOf(chair);
  if (holder != 0 && holder != userId) return false;
  // Sitting down again in the same chair succeeds without clearing the ready mark. Any other seat
  // or watched chair is given up below first.
  if (holder == userId) return true;
  Leave(userId);
  viewers_.push_back({userId, chair, false, false});
  ready_[chair] = false;
  allowLookon_[chair] = false;
  if (module_ != nullptr) module_->OnSeatChanged(chair);
  CheckStart();
  return true;
}

bool CGameTable::LookOn(DWORD userId, WORD chair) {
  if (chair >= chairs_ || userId == 0) return false;
  // Leave comes before the permission is read: a player who turns to watching its own former chair
  // has just had that permission cleared, so it starts without sight of the hand.
  Leave(userId);
  viewers_.push_back({userId, chair, true, allowLookon_[chair]});
  CheckStart();
  return true;
}

void CGameTable::Leave(DWORD userId) {
  auto it = std::find_if(viewers_.begin(), viewers_.end(), [&](const tagTableViewer& v) { return v.userId == userId; });
  if (it == viewers_.end()) return;
  // Copied because the erase invalidates the iterator, while the chair number is still needed for
  // the clean-up.
  const tagTableViewer gone = *it;
  viewers_.erase(it);
  if (!gone.watcher) {
    ready_[gone.chair] = false;
    allowLookon_[gone.chair] = false;
    for (tagTableViewer& v : viewers_)
      if (v.watcher && v.chair == gone.chair) v.sees = false;
    if (module_ != nullptr) module_->OnSeatChanged(gone.chair);
  }
  // A departure can also start a game: the emptied chair now counts as ready, so the remaining
  // players may all be.
  CheckStart();
}

// Time never runs backwards after the first call. All timers fired here see the same now_: one due
// at 1000 and fired by Advance(1300) that sets itself again for 500 is next due at 1800, not 1500.
void CGameTable::Advance(std::uint64_t nowMs) {
  if (!clockSet_ || nowMs > now_) now_ = nowMs;
  clockSet_ = true;
  // A timer the module sets with no delay fires within this call; the guard only stops a module
  // that keeps setting timers in the past forever.
  for (int guard = 0; guard < 100000 && !timers_.empty(); ++guard) {
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    if (next->second.first > now_) break;
    const unsigned id = next->first;
    // Erased before firing, so the handler can set the same id again without its new deadline
    // being lost.
    timers_.erase(next);
    FireTimer(id);
  }
}

void CGameTable::FireTimer(unsigned id) {
  if (id != kStartTimer) {
    if (module_ != nullptr) module_->OnTimer(id);
    return;
  }
  // Everything may have changed since the timer was set.
  if (module_ == nullptr || playing_ || !Attended()) return;
  for (WORD c = 0; c < chairs_; ++c)
    if (!IsReady(c)) return;
  // Set before the host and the module are called, so both find the table playing, and a seat
  // change during StartGame cannot arm another start.
  playing_ = true;
  host_.OnTablePlaying(tableNo_, true);
  module_->StartGame();
}

void CGameTable::SetTimer(unsigned id, unsigned ms) { timers_[id] = {now_ + ms, ++timerOrder_}; }

void CGameTable::KillTimer(unsigned id) { timers_.erase(id); }

// A start timer already running is left alone, so a further change does not push the start back.
// With the default delays a table with a ready player starts after 500 ms, and one with automatic
// players only after 4000 ms.
void CGameTable::CheckStart() {
  bool go = module_ != nullptr && !playing_ && Attended();
  bool anyPlayer = false;
  for (WORD c = 0; go && c < chairs_; ++c) {
    go = IsReady(c);
    anyPlayer |= IsHeld(c);
  }
  if (!go) {
    KillTimer(kStartTimer);
    return;
  }
  if (!HasTimer(kStartTimer)) SetTimer(kStartTimer, anyPlayer ? startDelayPlayer_ : startDelayAutomatic_);
}

// A repeated ready is accepted but not announced again. The range check comes first because ready_
// is indexed by the chair.
bool CGameTable::MarkReady(WORD chair) {
  const DWORD holder = chair < chairs_ ? HolderOf(chair) : 0;
  if (holder == 0 || playing_) return false;
  if (!ready_[chair]) {
    ready_[chair] = true;
    host_.OnUserReady(tableNo_, holder);
  }
  CheckStart();
  return true;
}

void CGameTable::GameEnded(const std::vector<LONG>& scores) {
  // Both playing_ and the ready marks must be reset before CheckStart, or it would refuse to arm,
  // or arm at once on the old marks. Chairs without a client need no new ready.
  playing_ = false;
  std::fill(ready_.begin(), ready_.end(), false);
  host_.OnGameScores(tableNo_, scores);
  host_.OnTablePlaying(tableNo_, false);
  CheckStart();
}

void CGameTable::SendGame(WORD sub, const std::function<std::vector<BYTE>(const tagTableViewer&)>& body) {
  // A copy: a send never changes the users, but the list must not move under the loop.
  const std::vector<tagTableViewer> viewers = viewers_;
  for (const tagTableViewer& v : viewers) {
    const std::vector<BYTE> bytes = body(v);
    host_.SendToUser(v.userId, bridge::BR_GAME_MAIN_GAME, sub, bytes.data(), WORD(bytes.size()));
  }
}

void CGameTable::SendGameAll(WORD sub, const void* body, WORD size) {
  const std::vector<tagTableViewer> viewers = viewers_;
  for (const tagTableViewer& v : viewers) host_.SendToUser(v.userId, bridge::BR_GAME_MAIN_GAME, sub, body, size);
}

void CGameTable::SendGameTo(DWORD userId, WORD sub, const void* body, WORD size) {
  if (ViewerOf(userId) != nullptr) host_.SendToUser(userId, bridge::BR_GAME_MAIN_GAME, sub, body, size);
}

// The option goes out before the scene, carrying the game status that goes with it. The look-on
// flag is 1 only for a watcher allowed to see the hand; a player gets 0.
void CGameTable::SendScene(DWORD userId) {
  const tagTableViewer* v = ViewerOf(userId);
  if (v == nullptr || module_ == nullptr) return;
  tagFrameGameOption option = {};
  option.cbGameStatus = module_->GameStatus();
  option.cbAllowLookon = v->watcher && v->sees ? 1 : 0;
  host_.SendToUser(userId, GF_MAIN_FRAME, GF_GAME_OPTION, &option, sizeof(option));
  const std::vector<BYTE> scene = module_->Scene(*v);
  host_.SendToUser(userId, GF_MAIN_FRAME, GF_SCENE, scene.data(), WORD(scene.size()));
}

void CGameTable::SendNotice(DWORD userId, const std::string& text) {
  tagFrameNotice notice = {};
  // One byte is kept for the terminator, which the zeroed struct supplies, and wLength counts it.
  // "hello" gives n = 5 and wLength = 6, and only the head and those six bytes are sent.
  const std::size_t n = std::min<std::size_t>(text.size(), GF_NOTICE_TEXT_MAX - 1);
  std::memcpy(notice.szText, text.data(), n);
  notice.wLength = WORD(n + 1);
  host_.SendToUser(userId, GF_MAIN_FRAME, GF_NOTICE, &notice, WORD(GF_NOTICE_HEAD_SIZE + notice.wLength));
}

bool CGameTable::OnFrameMessage(DWORD userId, WORD sub, const BYTE* body, WORD size) {
  tagTableViewer* self = FindViewer(userId);
  if (self == nullptr) return false;
  const tagTableViewer me = *self;
  switch (sub) {
    case GF_INFO_REQUEST: {
      if (size != sizeof(tagFrameInfoRequest)) return false;
      // A player's scene request also carries its look-on choice in the first byte, which is
      // applied to present watchers before the scene is sent. A watcher's request changes nothing.
      if (!me.watcher) {
        const bool allow = body[0] != 0;
        allowLookon_[me.chair] = allow;
        for (tagTableViewer& v : viewers_)
          if (v.watcher && v.chair == me.chair) v.sees = allow;
      }
      SendScene(userId);
      return true;
    }
    case GF_USER_READY:
      // The frame's ready may carry a game's own body; Doudizhu's is empty.
      if (me.watcher) return false;
      return MarkReady(me.chair);
    case GF_LOOKON_CONFIG: {
      if (size != sizeof(tagFrameLookonConfig) || me.watcher) return false;
      tagFrameLookonConfig config;
      std::memcpy(&config, body, sizeof(config));
      const bool allow = config.cbAllow != 0;
      // User id 0 addresses all watchers of the chair and sets the default for later ones. Any
      // other id changes that one watcher and leaves the default alone.
      if (config.dwUserID == 0) allowLookon_[me.chair] = allow;
      const tagFrameLookonControl control = {BYTE(allow ? 1 : 0), {}};
      for (tagTableViewer& v : viewers_) {
        if (!v.watcher || v.chair != me.chair || (config.dwUserID != 0 && v.userId != config.dwUserID)) continue;
        v.sees = allow;
        host_.SendToUser(v.userId, GF_MAIN_FRAME, GF_LOOKON_CONTROL, &control, sizeof(control));
      }
      return true;
    }
    case GF_TABLE_CHAT_UP: {
      // The size is bounded before the copy into the fixed struct. The text length must then match
      // the size exactly and include a closing zero, so receivers get a terminated string. The
      // sender gets its own line back too.
      if (size < GF_CHAT_HEAD_SIZE + 1 || size > sizeof(tagFrameChat)) return false;
      tagFrameChat chat = {};
      std::memcpy(&chat, body, size);
      if (chat.wLength == 0 || chat.wLength > GF_CHAT_TEXT_MAX || size != GF_CHAT_HEAD_SIZE + chat.wLength ||
          chat.szText[chat.wLength - 1] != '\0')
        return false;
      chat.dwSenderID = userId;  // the server names the sender
      const std::vector<tagTableViewer> viewers = viewers_;
      for (const tagTableViewer& v : viewers) host_.SendToUser(v.userId, GF_MAIN_FRAME, GF_TABLE_CHAT, &chat, size);
      return true;
    }
    default:
      return false;
  }
}

// The chair handed to the module comes from the seat list, not from the message, so a client can
// only act for the chair it holds.
bool CGameTable::OnGameMessage(DWORD userId, WORD sub, const BYTE* body, WORD size) {
  const tagTableViewer* v = ViewerOf(userId);
  if (v == nullptr || v->watcher || module_ == nullptr) return false;
  return module_->OnGameMessage(v->chair, sub, body, size);
}

}  // namespace peer
