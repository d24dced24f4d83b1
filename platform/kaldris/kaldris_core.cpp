#include "platform/kaldris/kaldris_core.h"

#include <cstring>

#include "common/gbk_field.h"
#include "common/arrival.h"

using namespace bridge;
using namespace frame;

bool CKaldrisCore::StartKernel(const char* commandLine, DWORD frameWnd) {
  if (block_ != nullptr || frameWnd == 0) return false;
  tagClientCommandLine parsed;
  if (!ParseClientCommandLine(commandLine, &parsed)) return false;
  tagBridgeShared* block = host_.OpenBridgeBlock(parsed.szRoomToken);
  if (block == nullptr || block->wSize != BR_SHARED_SIZE || block->dwRoomWnd == 0) return false;
  commandLine_ = parsed;
  block_ = block;
  roomWnd_ = block->dwRoomWnd;
  frameWnd_ = frameWnd;
  // The lobby takes the hello only from the window the block names.
  block_->dwClientWnd = frameWnd;
  SendToLobby(BR_MAIN_CONTROL, BR_CLIENT_HELLO, nullptr, 0);
  return true;
}

bool CKaldrisCore::SendToLobby(WORD main, WORD sub, const void* body, WORD size) {
  if (block_ == nullptr || closed_ || size > BR_BODY_MAX || (size > 0 && body == nullptr)) return false;
  host_.SendToWindow(roomWnd_, frameWnd_, main, sub, size > 0 ? body : nullptr, size);
  return true;
}

bool CKaldrisCore::SendRelay(WORD main, WORD sub, const void* data, WORD size) {
  if (size > BR_RELAY_MAX_BODY || (size > 0 && data == nullptr) || !IsGameGroup(main)) return false;
  BYTE buffer[BR_RELAY_MAX_SIZE];
  const tagBridgeRelay relay{main, sub};
  std::memcpy(buffer, &relay, sizeof(relay));
  if (size > 0) std::memcpy(buffer + BR_RELAY_HEAD_SIZE, data, size);
  return SendToLobby(BR_MAIN_RELAY, BR_RELAY_UP, buffer, WORD(BR_RELAY_HEAD_SIZE + size));
}

bool CKaldrisCore::SendData(WORD sub, const void* data, WORD size) { return SendRelay(BR_GAME_MAIN_GAME, sub, data, size); }

bool CKaldrisCore::SendFrameData(WORD sub, const void* data, WORD size) { return SendRelay(GF_MAIN_FRAME, sub, data, size); }

bool CKaldrisCore::SendUserReady(const void* data, WORD size) { return SendFrameData(GF_USER_READY, data, size); }

bool CKaldrisCore::SendTableChat(const char* text, COLORREF color) {
  if (text == nullptr || text[0] == '\0') return false;
  tagFrameChat chat;
  std::memset(&chat, 0, sizeof(chat));
  const std::size_t n = gbk::CopyToField(chat.szText, text);
  chat.wLength = WORD(n + 1);
  chat.crColor = color;
  chat.dwSenderID = setup_.dwUserID;
  return SendFrameData(GF_TABLE_CHAT_UP, &chat, WORD(GF_CHAT_HEAD_SIZE + chat.wLength));
}

bool CKaldrisCore::SendSeatWish(WORD table, WORD chair) {
  const tagBridgeSeat seat{table, chair};
  return SendToLobby(BR_MAIN_SESSION, BR_SEAT_WISH, &seat, sizeof(seat));
}

bool CKaldrisCore::AllowUserLookon(DWORD userId, bool allow) {
  if (userId == 0) allowUserLookon_ = allow;
  tagFrameLookonConfig config;
  std::memset(&config, 0, sizeof(config));
  config.dwUserID = userId;
  config.cbAllow = allow ? 1 : 0;
  return SendFrameData(GF_LOOKON_CONFIG, &config, sizeof(config));
}

void CKaldrisCore::CloseKernel() {
  if (closed_) return;
  // After the lobby's close it waits for the process to end: answering would only hold it up.
  if (block_ != nullptr && !closingByLobby_) SendToLobby(BR_MAIN_CONTROL, BR_CLIENT_GONE, nullptr, 0);
  closed_ = true;
  clock_.Kill(0);
}

// ---- Clocks ----

void CKaldrisCore::SetGameTimer(WORD chair, unsigned id, unsigned seconds) {
  clock_.Set(chair, id, seconds);
  host_.UpdateView();
}

void CKaldrisCore::KillGameTimer(unsigned id) {
  if (clock_.Kill(id)) host_.UpdateView();
}

unsigned CKaldrisCore::GetUserTimer(WORD viewSeat) const {
  if (!clock_.IsRunning() || viewSeat == INVALID_CHAIR) return 0;
  return SwitchViewChairID(clock_.GetChair()) == viewSeat ? clock_.GetSecondsLeft() : 0;
}

void CKaldrisCore::OnSecond() {
  tagClockTick tick;
  if (closed_ || !clock_.Tick(&tick)) return;
  const unsigned generation = clock_.GetGeneration();
  const bool keep = game_.OnGameClock(tick.wChair, tick.uSecondsLeft, tick.uId);
  // False ends the clock, unless the game already put another in its place.
  if (!keep && clock_.GetGeneration() == generation) clock_.Kill(tick.uId);
  host_.UpdateView();
}

// ---- Seats ----

WORD CKaldrisCore::GetMeChairID() const {
  if (const tagUserData* own = GetOwnUserData()) return own->wSeatNo;
  return haveSetup_ ? setup_.wSeatNo : INVALID_CHAIR;
}

WORD CKaldrisCore::SwitchViewChairID(WORD chair) const {
  if (!haveSetup_) return INVALID_CHAIR;
  return ViewSeatOfChair(chair, GetMeChairID(), setup_.wChairCount);
}

int CKaldrisCore::IndexOfUser(DWORD userId) const {
  for (std::size_t i = 0; i < users_.size(); ++i)
    if (users_[i].dwAccountNo == userId) return int(i);
  return -1;
}

int CKaldrisCore::IndexOfPlayer(WORD chair) const {
  for (std::size_t i = 0; i < users_.size(); ++i)
    if (users_[i].wSeatNo == chair && !IsWatching(users_[i])) return int(i);
  return -1;
}

const tagUserData* CKaldrisCore::GetUserData(WORD chair) const {
  const int i = IndexOfPlayer(chair);
  return i < 0 ? nullptr : &users_[std::size_t(i)];
}

const tagUserData* CKaldrisCore::GetUserInfo(WORD viewSeat) const {
  if (!haveSetup_ || viewSeat == INVALID_CHAIR) return nullptr;
  for (WORD chair = 0; chair < setup_.wChairCount; ++chair)
    if (SwitchViewChairID(chair) == viewSeat) return GetUserData(chair);
  return nullptr;
}

const tagUserData* CKaldrisCore::SearchUser(DWORD userId) const {
  const int i = IndexOfUser(userId);
  return i < 0 ? nullptr : &users_[std::size_t(i)];
}

const tagUserData* CKaldrisCore::GetOwnUserData() const { return haveSetup_ ? SearchUser(setup_.dwUserID) : nullptr; }

bool CKaldrisCore::IsLookonMode() const {
  const tagUserData* own = GetOwnUserData();
  return own != nullptr && IsWatching(*own);
}

tagKernelServerInfo CKaldrisCore::GetServerInfo() const {
  if (haveSetup_) return {setup_.wServerType, setup_.wChairCount};
  return {commandLine_.wServerType, 0};
}

void CKaldrisCore::RemoveAt(std::size_t index) {
  const tagUserData gone = users_[index];
  users_.erase(users_.begin() + std::ptrdiff_t(index));
  game_.OnUserLeave(gone, gone.wSeatNo, IsWatching(gone));
}

// ---- Messages from the lobby ----

bool CKaldrisCore::OnChannelMessage(DWORD sender, WORD main, WORD sub, const void* body, WORD size) {
  if (block_ == nullptr || closed_ || sender != roomWnd_ || (size > 0 && body == nullptr)) return false;
  switch (main) {
    case BR_MAIN_ROOM:
      return sub == BR_ROOM_SETUP && OnRoomSetup(body, size);
    case BR_MAIN_RELAY:
      return sub == BR_RELAY_DOWN && OnRelayDown(body, size);
    case BR_MAIN_ROSTER:
      if (!haveSetup_) return false;
      switch (sub) {
        case BR_ROSTER_ADD: return OnRosterAdd(body, size);
        case BR_ROSTER_STATE: return OnRosterState(body, size);
        case BR_ROSTER_SCORE: return OnRosterScore(body, size);
        case BR_TABLE_BEGUN: return size == 0 && OnTablePlay(true);
        case BR_TABLE_ENDED: return size == 0 && OnTablePlay(false);
        case BR_OWN_AVATAR: {
          if (size != sizeof(DWORD)) return false;
          const int i = IndexOfUser(setup_.dwUserID);
          if (i >= 0) std::memcpy(&users_[std::size_t(i)].dwAvatarStamp, body, sizeof(DWORD));
          host_.UpdateView();
          return true;
        }
        case BR_ROSTER_VIP: {
          if (size != sizeof(tagBridgeVip)) return false;
          tagBridgeVip vip;
          std::memcpy(&vip, body, sizeof(vip));
          const int i = IndexOfUser(vip.dwUserID);
          if (i >= 0) users_[std::size_t(i)].cbVipLevel = vip.cbMemberOrder;
          host_.UpdateView();
          return true;
        }
        default: return false;
      }
    case BR_MAIN_SESSION:
      if (size != 0) return false;
      if (sub == BR_INIT_DONE) {
        if (!haveSetup_) return false;
        initDone_ = true;
        host_.UpdateView();
        // The table is known: ask the game server where the game stands.
        tagFrameInfoRequest request;
        std::memset(&request, 0, sizeof(request));
        request.cbAllowLookon = allowUserLookon_ ? 1 : 0;
        SendFrameData(GF_INFO_REQUEST, &request, sizeof(request));
        return true;
      }
      if (sub == BR_CLOSE_NOW) {
        closingByLobby_ = true;
        host_.CloseFrame();
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool CKaldrisCore::OnRoomSetup(const void* body, WORD size) {
  if (size != sizeof(tagBridgeRoomSetup)) return false;
  tagBridgeRoomSetup setup;
  std::memcpy(&setup, body, sizeof(setup));
  if (setup.wChairCount == 0 || setup.wChairCount > BR_MAX_CHAIRS || setup.dwUserID == 0) return false;
  if (setup.wTableNo != INVALID_TABLE && setup.wSeatNo >= setup.wChairCount) return false;
  gbk::EndField(setup.szKindName);
  gbk::EndField(setup.szServerName);
  // Served again for a new seat: the old table is forgotten before the new one is learnt.
  const bool again = haveSetup_;
  if (again) {
    clock_.Kill(0);
    users_.clear();
    game_.ClearSeats();
    gameStatus_ = 0;
    allowLookon_ = false;
    game_.ResetGameState();
  }
  setup_ = setup;
  haveSetup_ = true;
  initDone_ = false;
  host_.UpdateView();
  return true;
}

bool CKaldrisCore::OnRosterAdd(const void* body, WORD size) {
  if (size < ARRIVAL_HEAD_SIZE || size > BR_ROSTER_ADD_MAX) return false;
  tagArrivalContext context{setup_.dwUserID, false};
  tagUserData user;
  if (!DecodeArrival(body, size, enArrivalForm::Channel, &context, &user)) return false;
  // Only users of this table, in one of its chairs (a watcher in the chair it watches).
  if (setup_.wTableNo == INVALID_TABLE || user.wTableNo != setup_.wTableNo) return false;
  if (user.wSeatNo >= setup_.wChairCount || user.cbState < PLAYER_SEATED || user.dwAccountNo == 0) return false;
  const int known = IndexOfUser(user.dwAccountNo);
  if (known < 0 && users_.size() >= kMaxUsers) return false;

  if (known >= 0) {
    const tagUserData& old = users_[std::size_t(known)];
    if (old.wSeatNo == user.wSeatNo && IsWatching(old) == IsWatching(user)) {
      users_[std::size_t(known)] = user;
      game_.OnUserStatus(user, user.wSeatNo, IsWatching(user));
      host_.UpdateView();
      return true;
    }
    RemoveAt(std::size_t(known));
  }
  // A player arriving in a chair that still shows someone else: that one has gone.
  if (!IsWatching(user)) {
    const int occupant = IndexOfPlayer(user.wSeatNo);
    if (occupant >= 0) RemoveAt(std::size_t(occupant));
  }
  users_.push_back(user);
  game_.OnUserEnter(user, user.wSeatNo, IsWatching(user));
  host_.UpdateView();
  return true;
}

bool CKaldrisCore::OnRosterState(const void* body, WORD size) {
  if (size != sizeof(tagBridgeState)) return false;
  tagBridgeState state;
  std::memcpy(&state, body, sizeof(state));
  if (state.cbState > PLAYER_DROPPED) return false;
  const int i = IndexOfUser(state.dwUserID);
  if (i < 0) return true;  // not one of this table's users
  tagUserData& user = users_[std::size_t(i)];
  if (state.dwUserID == setup_.dwUserID) {
    // The own user stays: a new seat comes as a new setup.
    user.cbState = state.cbState;
    user.wTableNo = state.wTableNo;
    game_.OnUserStatus(user, user.wSeatNo, IsWatching(user));
    host_.UpdateView();
    return true;
  }
  // Left the room, or moved to another table.
  if (state.cbState == PLAYER_GONE || state.cbState == PLAYER_IN_ROOM || state.wTableNo != setup_.wTableNo) {
    RemoveAt(std::size_t(i));
    host_.UpdateView();
    return true;
  }
  const bool wasWatching = IsWatching(user);
  const bool watching = state.cbState == PLAYER_WATCHING;
  if (wasWatching == watching) {
    user.cbState = state.cbState;
    game_.OnUserStatus(user, user.wSeatNo, watching);
    host_.UpdateView();
    return true;
  }
  // Between watching and playing in the same chair: leaves one place, enters the other.
  tagUserData moved = user;
  moved.cbState = state.cbState;
  RemoveAt(std::size_t(i));
  if (!watching) {
    const int occupant = IndexOfPlayer(moved.wSeatNo);
    if (occupant >= 0) RemoveAt(std::size_t(occupant));
  }
  users_.push_back(moved);
  game_.OnUserEnter(moved, moved.wSeatNo, watching);
  host_.UpdateView();
  return true;
}

bool CKaldrisCore::OnRosterScore(const void* body, WORD size) {
  if (size != sizeof(tagScoreUpdate)) return false;
  tagScoreUpdate update;
  std::memcpy(&update, body, sizeof(update));
  const int i = IndexOfUser(update.dwUserID);
  if (i < 0) return true;
  tagUserData& user = users_[std::size_t(i)];
  user.lBonusValue = update.lBonusValue;
  ApplyScore(update.score, &user);
  game_.OnUserScore(user, user.wSeatNo, IsWatching(user));
  host_.UpdateView();
  return true;
}

bool CKaldrisCore::OnTablePlay(bool playing) {
  // The lobby sets its users' statuses for a table start or end without telling each one.
  for (std::size_t i = 0; i < users_.size(); ++i) {
    tagUserData& user = users_[i];
    if (IsWatching(user) || user.cbState == PLAYER_DROPPED) continue;
    const BYTE status = playing ? PLAYER_PLAYING : PLAYER_SEATED;
    if (user.cbState == status) continue;
    user.cbState = status;
    game_.OnUserStatus(user, user.wSeatNo, false);
  }
  if (!playing) gameStatus_ = 0;
  host_.UpdateView();
  return true;
}

bool CKaldrisCore::OnRelayDown(const void* body, WORD size) {
  if (!haveSetup_ || size < BR_RELAY_HEAD_SIZE || size > BR_RELAY_MAX_SIZE) return false;
  tagBridgeRelay relay;
  std::memcpy(&relay, body, sizeof(relay));
  const WORD rest = WORD(size - BR_RELAY_HEAD_SIZE);
  const BYTE* data = rest > 0 ? static_cast<const BYTE*>(body) + BR_RELAY_HEAD_SIZE : nullptr;
  switch (relay.wMainCmd) {
    case BR_GAME_MAIN_GAME:
      return game_.OnSubMessage(relay.wSubCmd, data, rest);
    case GF_MAIN_FRAME:
      return OnFrameMessage(relay.wSubCmd, data, rest);
    case BR_GAME_MAIN_PROPERTY:
    case BR_GAME_MAIN_OTHER:
      return true;  // gifts and props are the lobby's to show
    default:
      return false;
  }
}

bool CKaldrisCore::OnFrameMessage(WORD sub, const BYTE* body, WORD size) {
  switch (sub) {
    case GF_GAME_OPTION: {
      if (size != sizeof(tagFrameGameOption)) return false;
      tagFrameGameOption option;
      std::memcpy(&option, body, sizeof(option));
      gameStatus_ = option.cbGameStatus;
      allowLookon_ = option.cbAllowLookon != 0;
      host_.UpdateView();
      return true;
    }
    case GF_SCENE:
      return game_.OnSceneMessage(gameStatus_, IsLookonMode(), body, size);
    case GF_LOOKON_CONTROL: {
      if (size != sizeof(tagFrameLookonControl)) return false;
      const bool allow = body[0] != 0;
      const bool changed = allow != allowLookon_;
      allowLookon_ = allow;
      if (changed && IsLookonMode()) game_.OnLookonToggled();
      return true;
    }
    case GF_TABLE_CHAT: {
      if (size < GF_CHAT_HEAD_SIZE + 1 || size > sizeof(tagFrameChat)) return false;
      tagFrameChat chat;
      std::memset(&chat, 0, sizeof(chat));
      std::memcpy(&chat, body, size);
      if (chat.wLength == 0 || chat.wLength > GF_CHAT_TEXT_MAX || size != GF_CHAT_HEAD_SIZE + chat.wLength ||
          chat.szText[chat.wLength - 1] != '\0')
        return false;
      game_.OnTableChat(SearchUser(chat.dwSenderID), chat.szText, chat.crColor);
      return true;
    }
    case GF_NOTICE: {
      if (size < GF_NOTICE_HEAD_SIZE + 1 || size > sizeof(tagFrameNotice)) return false;
      tagFrameNotice notice;
      std::memset(&notice, 0, sizeof(notice));
      std::memcpy(&notice, body, size);
      if (notice.wLength == 0 || notice.wLength > GF_NOTICE_TEXT_MAX || size != GF_NOTICE_HEAD_SIZE + notice.wLength ||
          notice.szText[notice.wLength - 1] != '\0')
        return false;
      game_.OnFrameNotice(notice.szText);
      return true;
    }
    default:
      return true;  // a sub this frame does not know yet
  }
}
