/*
 * Runs one table's game on the peer: CSjGame turns client requests and timer ticks into moves on
 * round_, which judges them, and sends the results through table_. A game goes from StartGame
 * through calling, the bottom and the tricks to EndGame, with a counter window and a post-bottom
 * window added when Halvista() holds. Three timers drive it: one deals, one limits each phase, and
 * one serves both a player's turn and the automatic players' thinking time. Requests are checked
 * by the round before they are applied, and a refused player gets a notice and, during a game, a
 * fresh scene. Ranks and the next banker carry over from one game to the next.
 */
#include "tools/peer/sj_game.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "cards/shared/card_byte.h"
#include "tools/peer/sj_robot.h"

namespace peer {

using namespace shengji;

namespace {

// Copies the record's raw memory, so T must be a plain struct already laid out as it goes on the
// wire; a pointer or container member would be sent as an address.
template <class T>
std::vector<BYTE> Bytes(const T& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(p, p + sizeof(T));
}

// The text Refuse shows to the player. None falls to the empty default, so callers ask only after
// a check has failed.
const char* RefusalText(enSjRefusal why) {
  switch (why) {
    case enSjRefusal::WrongPhase: return "现在不能这样做";
    case enSjRefusal::NotYourTurn: return "还没有轮到你";
    case enSjRefusal::NotHeld: return "你没有这些牌";
    case enSjRefusal::BadCount: return "牌数不对";
    case enSjRefusal::Invalid: return "出牌不符合规则";
    case enSjRefusal::TooLow: return "叫牌没有大过已有的叫牌";
    case enSjRefusal::NotFollow: return "跟牌不符合规则";
    default: return "";
  }
}

}  // namespace

// The names here must match the strings passed to Hostile() in this file; a mode missing from the
// list would not be recognised.
bool IsSjHostileMode(const std::string& mode) {
  static const char* const kModes[] = {"sj-short-deal", "sj-bad-chair", "sj-bottom-count",
                                       "sj-point-overflow", "sj-wrong-scene", "sj-phantom-play"};
  return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes);
}

// The generator's start depends on the seed alone, so a run can be repeated; seed 0 starts it at
// 0x5EED1234.
CSjGame::CSjGame(CGameTable& table, const tagSjOptions& options)
    : table_(table), options_(options), rng_(options.seed * 2654435761u + 0x5EED1234u), round_(options.edition) {}

// Folds the round's phases into the four statuses the client knows: the counter window counts as
// calling and the post-bottom window as burying. playing_ is asked first because round_ still
// holds the last round between games. Scene picks its record by this value.
BYTE CSjGame::GameStatus() const {
  if (!playing_) return SHJ_STATUS_FREE;
  switch (round_.Phase()) {
    case enSjPhase::Burying:
    case enSjPhase::PostBottom: return SHJ_STATUS_BURYING;
    case enSjPhase::Playing: return SHJ_STATUS_PLAYING;
    default: return SHJ_STATUS_CALLING;
  }
}

// The count comes from the clock and not from the ticks, so a late timer does not slow the deal:
// at 100 ms a card, 950 ms gives 9 cards. The limit is applied before narrowing to BYTE, so a long
// wait cannot wrap, and max(1u) prevents a division by zero. Outside the calling phase the hand
// counts as full.
BYTE CSjGame::DealtCount() const {
  if (!playing_ || round_.Phase() != enSjPhase::Calling) return kSjHandCards;
  const std::uint64_t elapsed = table_.Now() - dealStart_;
  return BYTE(std::min<std::uint64_t>(kSjHandCards, elapsed / std::max(1u, options_.dealCardMs)));
}

// ---- the deal and the calls ----

void CSjGame::StartGame() {
  std::array<BYTE, kSjDeckCards> deck = CSjRound::FreshDeck();
  CSjRound::Shuffle(rng_, deck);
  // Steps the generator after the shuffle, so the draw below uses a new value and the next game
  // starts from another state.
  rng_ = rng_ * 1664525u + 1013904223u;
  // Bits 8 and 9 give a number from 0 to 3; the lowest bits of such a generator repeat after very
  // few steps.
  const WORD drawn = WORD((rng_ >> 8) % 4);
  // nextBanker_ and ranks_ are what EndGame left behind, which is how one game's result shapes the
  // next.
  round_.Deal(deck, nextBanker_, ranks_, drawn);
  playing_ = true;
  phantomSent_ = false;
  leaveChair_ = kSjNoChair;
  std::memset(passed_, 0, sizeof(passed_));
  dealStart_ = table_.Now();

  tagShjGameStart start = {round_.Banker(), 2, round_.TrumpRank(), {ranks_[0], ranks_[1]}};
  table_.SendGameAll(SHJ_EVT_GAME_START, &start, sizeof(start));
  // The body is built anew for each viewer, so a hand goes only to views of its own chair; a
  // viewer whose chair is not 0 to 3 gets the count with zero cards.
  table_.SendGame(SHJ_EVT_DEAL, [&](const tagTableViewer& v) {
    std::vector<BYTE> body(1 + kSjHandCards, 0);
    body[0] = kSjHandCards;
    if (v.chair < 4) std::memcpy(body.data() + 1, round_.Dealt(v.chair), kSjHandCards);
    // The count claims one card more than the bytes that follow.
    if (Hostile("sj-short-deal")) body[0] = kSjHandCards + 1;
    return body;
  });
  table_.SetTimer(kTimerDeal, options_.dealCardMs);
}

// Runs once per card interval until the hands are full, then starts the clock for the last calls.
// Passes that players sent during the deal still stand at that point.
void CSjGame::DealTick() {
  if (!playing_ || round_.Phase() != enSjPhase::Calling) return;
  const BYTE dealt = DealtCount();
  // One automatic call a card at most, from the chair after the last caller on.
  const WORD from = round_.Standing().chair < 4 ? WORD(round_.Standing().chair + 1) : 0;
  // With the last call by chair 2 the order is 3, 0, 1, 2; with no call yet it is 0, 1, 2, 3. The
  // break after a successful call leaves the other chairs to the next tick.
  for (WORD k = 0; k < 4; ++k) {
    const WORD c = WORD((from + k) % 4);
    BYTE card = 0, copies = 0;
    if (IsRobot(c) && SjRobotCall(round_, c, dealt, card, copies) && round_.Call(c, card, copies, dealt)) {
      SendCall(c);
      break;
    }
  }
  if (dealt < kSjHandCards) {
    table_.SetTimer(kTimerDeal, options_.dealCardMs);
    return;
  }
  for (WORD c = 0; c < 4; ++c)
    if (IsRobot(c)) passed_[c] = true;
  // The clock must be set before the check below: EndCalling kills this timer and may set it again
  // for the next phase, which a later SetTimer here would overwrite.
  table_.SetTimer(kTimerPhase, kCallClockMs + options_.graceMs);
  if (std::all_of(std::begin(passed_), std::end(passed_), [](bool p) { return p; })) EndCalling();
}

// Reads the standing call back from the round, so it must run after round_.Call has accepted the
// call.
void CSjGame::SendCall(WORD chair) {
  ++calls_;
  const tagSjCall& call = round_.Standing();
  const tagShjCall event = {call.card, call.copies, chair};
  table_.SendGameAll(SHJ_EVT_CALL, &event, sizeof(event));
}

bool CSjGame::OnCall(WORD chair, const BYTE* body, WORD size) {
  // The exact size is required before body[0] (card) and body[1] (copies) are read.
  if (size != sizeof(tagShjCallCard)) return false;
  // The client counts the cards it has shown; one more may be on its way.
  const BYTE dealt = BYTE(std::min<int>(kSjHandCards, DealtCount() + 1));
  const enSjRefusal why = round_.CheckCall(chair, body[0], body[1], dealt);
  if (why != enSjRefusal::None) {
    Refuse(chair, RefusalText(why));
    return false;
  }
  // Uses the same dealt value as the check; reading the clock again could give a different count.
  round_.Call(chair, body[0], body[1], dealt);
  SendCall(chair);
  return true;
}

// A pass during the deal is only noted, and DealTick settles it when the last card is out. After
// the deal, the fourth pass ends the calling at once.
bool CSjGame::OnCallPass(WORD chair, WORD size) {
  if (size != 0 || !playing_ || round_.Phase() != enSjPhase::Calling) return false;
  passed_[chair] = true;
  if (DealDone() && std::all_of(std::begin(passed_), std::end(passed_), [](bool p) { return p; })) EndCalling();
  return true;
}

// Reached from the last pass, the phase clock, the end of the deal or a chair turning automatic,
// so both timers are killed here whichever way it came.
void CSjGame::EndCalling() {
  table_.KillTimer(kTimerDeal);
  table_.KillTimer(kTimerPhase);
  round_.EndCalling();
  if (round_.TurnedSlot() != 0) ++turned_;
  if (Halvista() && round_.OpenCounter()) {
    const WORD chair = round_.CounterChair();
    table_.SendGameAll(SHJ_EVT_COUNTER_CHANCE, &chair, sizeof(chair));
    table_.SetTimer(kTimerPhase, kCallClockMs + options_.graceMs);
    // Outside the playing phase this timer leads through TurnTimer to RobotsAct, which lets
    // automatic players answer in the window.
    table_.SetTimer(kTimerTurn, options_.thinkMs);
    return;
  }
  FixTrump();
}

// A card of 0 is a pass: the round takes it, but no event is sent. Counter returns true when the
// window is over, and then the trump is fixed at once without waiting for the clock.
bool CSjGame::OnCounter(WORD chair, const BYTE* body, WORD size) {
  if (!Halvista() || size != sizeof(tagShjCallCard)) return false;
  const enSjRefusal why = round_.CheckCounter(chair, body[0], body[1]);
  if (why != enSjRefusal::None) {
    Refuse(chair, RefusalText(why));
    return false;
  }
  const bool over = round_.Counter(chair, body[0], body[1]);
  if (body[0] != 0) {
    ++counterCalls_;
    const tagShjCounterCall event = {chair, body[0], body[1]};
    table_.SendGameAll(SHJ_EVT_COUNTER_CALL, &event, sizeof(event));
  }
  if (over) FixTrump();
  return true;
}

// Ends the calling for both editions, with or without a counter window. The round fixes the trump
// first, as the messages below read the result from it.
void CSjGame::FixTrump() {
  table_.KillTimer(kTimerPhase);
  table_.KillTimer(kTimerTurn);
  round_.FixTrump();
  // Without Halvista() no such event is sent; those clients learn trump suit and banker from the
  // bottom message.
  if (Halvista()) {
    const tagSjCall& call = round_.Standing();
    tagShjTrumpFixed fixed = {};
    fixed.wCaller = call.chair;
    fixed.cbCard = call.card;
    fixed.cbCopies = call.copies;
    fixed.wBanker = round_.Banker();
    fixed.cbTrumpRank = round_.TrumpRank();
    fixed.cbTeamRanks[0] = ranks_[0];
    fixed.cbTeamRanks[1] = ranks_[1];
    fixed.cbBottomSlot = round_.TurnedSlot();
    table_.SendGameAll(SHJ_EVT_TRUMP_FIXED, &fixed, sizeof(fixed));
  }
  SendBottom();
}

// ---- the bottom ----

void CSjGame::SendBottom() {
  // The message has the same size for everybody; viewers whom SeesBottom turns down get zeros in
  // place of the cards.
  table_.SendGame(SHJ_EVT_BOTTOM, [&](const tagTableViewer& v) {
    tagShjBottom b = {};
    b.cbTrumpSuit = round_.TrumpSuit();
    b.wBanker = round_.Banker();
    b.wCurrent = round_.Banker();
    b.cbCount = Hostile("sj-bottom-count") ? BYTE(kSjBottomCards + 1) : kSjBottomCards;
    if (SeesBottom(v)) std::memcpy(b.cbCards, round_.Bottom(), kSjBottomCards);
    return Bytes(b);
  });
  table_.SetTimer(kTimerPhase, kBuryClockMs + options_.graceMs);
  // A person as banker has only the phase clock, which buries for them when it runs out.
  if (IsRobot(round_.Banker())) table_.SetTimer(kTimerTurn, options_.thinkMs);
}

// body[0] is the number of cards and the cards start at body + 1; CheckBury judges both.
bool CSjGame::OnBury(WORD chair, const BYTE* body, WORD size) {
  if (size != sizeof(tagShjBuryBottom)) return false;
  const enSjRefusal why = round_.CheckBury(chair, body + 1, body[0]);
  if (why != enSjRefusal::None) {
    Refuse(chair, RefusalText(why));
    return false;
  }
  round_.Bury(chair, body + 1, body[0]);
  Buried();
  return true;
}

// Common path after a bury by a player, an automatic banker or the clock. The plain edition goes
// straight to play, while Halvista() first shows the buried bottom to those allowed and opens the
// post-bottom window.
void CSjGame::Buried() {
  table_.KillTimer(kTimerPhase);
  table_.KillTimer(kTimerTurn);
  if (!Halvista()) {
    StartPlay();
    return;
  }
  table_.SendGame(SHJ_EVT_BOTTOM_BURIED, [&](const tagTableViewer& v) {
    tagShjBottomBuried b = {};
    b.cbCount = kSjBottomCards;
    if (SeesBottom(v)) std::memcpy(b.cbCards, round_.Bottom(), kSjBottomCards);
    return Bytes(b);
  });
  table_.SetTimer(kTimerPhase, kPostClockMs + options_.graceMs);
  table_.SetTimer(kTimerTurn, options_.thinkMs);
}

bool CSjGame::OnPostBottom(WORD chair, const BYTE* body, WORD size) {
  if (!Halvista() || size != sizeof(tagShjCallCard)) return false;
  const enSjRefusal why = round_.CheckPostBottom(chair, body[0], body[1]);
  if (why != enSjRefusal::None) {
    Refuse(chair, RefusalText(why));
    return false;
  }
  // PostBottom returns true when a call was made, which has to be announced and restarts the
  // window. Whether the window is finished is asked separately, since a pass can finish it too.
  if (round_.PostBottom(chair, body[0], body[1])) PostBottomCall(chair);
  if (round_.PostBottomDone()) StartPlay();
  return true;
}

void CSjGame::PostBottomCall(WORD chair) {
  ++counterCalls_;
  const tagSjCall& call = round_.Standing();
  const tagShjCounterCall event = {chair, call.card, call.copies};
  table_.SendGameAll(SHJ_EVT_COUNTER_CALL, &event, sizeof(event));
  // The window opens again for everybody else.
  table_.SetTimer(kTimerPhase, kPostClockMs + options_.graceMs);
  // The automatic players get another turn to answer the new call; RobotsAct leaves out the chair
  // that made it.
  table_.SetTimer(kTimerTurn, options_.thinkMs);
}

void CSjGame::StartPlay() {
  // A turn timer left over from the window would otherwise fire in the playing phase, where
  // TurnTimer plays a card for the current chair.
  table_.KillTimer(kTimerPhase);
  table_.KillTimer(kTimerTurn);
  round_.StartPlay();
  // With Halvista() the bottom has already gone out in Buried, so only the first chair to play is
  // sent; the plain edition gets the bottom here.
  if (Halvista()) {
    const WORD current = round_.Current();
    table_.SendGameAll(SHJ_EVT_PLAY_START, &current, sizeof(current));
  } else {
    table_.SendGame(SHJ_EVT_PLAY_START, [&](const tagTableViewer& v) {
      tagShjPlayStartPlain s = {};
      s.wCurrent = round_.Current();
      s.cbBottomCount = kSjBottomCards;
      if (SeesBottom(v)) std::memcpy(s.cbBottom, round_.Bottom(), kSjBottomCards);
      return Bytes(s);
    });
  }
  ArmTurn();
}

// ---- requests ----

bool CSjGame::OnGameMessage(WORD chair, WORD sub, const BYTE* body, WORD size) {
  // The handlers index arrays of four by chair, so anything above 3 stops here.
  if (chair >= 4) return false;
  switch (sub) {
    case SHJ_REQ_CALL: return OnCall(chair, body, size);
    case SHJ_REQ_CALL_PASS: return OnCallPass(chair, size);
    case SHJ_REQ_BURY_BOTTOM: return OnBury(chair, body, size);
    case SHJ_REQ_PLAY: return OnPlay(chair, body, size);
    case SHJ_REQ_TRUSTEE: return OnTrustee(chair, body, size);
    case SHJ_REQ_LEAVE: return OnLeave(chair, body, size);
    case SHJ_REQ_LEAVE_REPLY: return OnLeaveReply(chair, body, size);
    case SHJ_REQ_COUNTER_CALL: return OnCounter(chair, body, size);
    case SHJ_REQ_POST_BOTTOM_CALL: return OnPostBottom(chair, body, size);
    default: return false;
  }
}

// A holder of 0 means no user to tell. The scene follows the notice to put the client back to the
// round's state, as it may already have moved the cards on its side.
void CSjGame::Refuse(WORD chair, const char* why) {
  const DWORD holder = table_.HolderOf(chair);
  if (holder == 0) return;
  table_.SendNotice(holder, why);
  if (playing_) table_.SendScene(holder);
}

bool CSjGame::OnPlay(WORD chair, const BYTE* body, WORD size) {
  const BYTE n = size > 0 ? body[0] : 0;
  // The body is one count byte and then the cards, so 3 cards make exactly 4 bytes. An empty body
  // gives n = 0 without reading body[0].
  if (size < 2 || n == 0 || n > SHJ_MAX_CARDS || size != 1 + n) {
    Refuse(chair, RefusalText(enSjRefusal::BadCount));
    return false;
  }
  const enSjRefusal why = round_.CheckPlay(chair, body + 1, n);
  if (why != enSjRefusal::None) {
    Refuse(chair, RefusalText(why));
    return false;
  }
  tagSjPlayOutcome out;
  round_.Play(chair, body + 1, n, out);
  Announce(chair, body + 1, n, out);
  return true;
}

bool CSjGame::OnTrustee(WORD chair, const BYTE* body, WORD size) {
  if (size != 1 || body[0] > 1) return false;
  trustee_[chair] = body[0];
  SendTrustee(chair);
  return true;
}

void CSjGame::SendTrustee(WORD chair) {
  const tagShjTrustee event = {chair, trustee_[chair], 0};
  table_.SendGameAll(SHJ_EVT_TRUSTEE, &event, sizeof(event));
}

// One request can be open at a time, and leaveChair_ holds who asked. The asker and automatic
// chairs count as agreed from the start; the others are asked, and if nobody has to be asked the
// game ends at once.
bool CSjGame::OnLeave(WORD chair, const BYTE* body, WORD size) {
  if (size != SHJ_REASON_SIZE || !playing_ || leaveChair_ != kSjNoChair) return false;
  leaveChair_ = chair;
  tagShjLeaveRequest request = {};
  request.wChair = chair;
  std::memcpy(request.szReason, body, SHJ_REASON_SIZE);
  // The text comes from the client, so its last unit is set to zero to be sure it ends inside the
  // field.
  request.szReason[SHJ_REASON_SIZE - 1] = 0;
  bool waiting = false;
  for (WORD c = 0; c < 4; ++c) {
    leaveAgreed_[c] = c == chair || IsRobot(c);
    if (leaveAgreed_[c]) continue;
    waiting = true;
    table_.SendGameTo(table_.HolderOf(c), SHJ_EVT_LEAVE_REQUEST, &request, sizeof(request));
  }
  if (!waiting) {
    table_.SendNotice(table_.HolderOf(chair), "其他玩家同意了您的离开请求，本局结束");
    ++leavesGranted_;
    EndGame(true);
  }
  return true;
}

bool CSjGame::OnLeaveReply(WORD chair, const BYTE* body, WORD size) {
  if (size != sizeof(tagShjLeaveReply)) return false;
  tagShjLeaveReply reply;
  std::memcpy(&reply, body, sizeof(reply));
  // A reply counts only if it names the chair of the open request, comes from another chair and is
  // that chair's first agreement.
  if (leaveChair_ == kSjNoChair || reply.wChair != leaveChair_ || chair == leaveChair_ || reply.cbAgree > 1 ||
      leaveAgreed_[chair])
    return false;
  const DWORD asker = table_.HolderOf(leaveChair_);
  // One refusal closes the request and the game goes on; a new request may then be made.
  if (!reply.cbAgree) {
    leaveChair_ = kSjNoChair;
    if (asker != 0) table_.SendNotice(asker, "有玩家不同意您离开游戏");
    return true;
  }
  leaveAgreed_[chair] = true;
  if (std::all_of(std::begin(leaveAgreed_), std::end(leaveAgreed_), [](bool a) { return a; })) {
    if (asker != 0) table_.SendNotice(asker, "其他玩家同意了您的离开请求，本局结束");
    ++leavesGranted_;
    EndGame(true);
  }
  return true;
}

// ---- plays ----

void CSjGame::Announce(WORD chair, const BYTE* cards, BYTE n, const tagSjPlayOutcome& out) {
  (void)cards;
  // A play has one of three outcomes below: the round finished the last trick by itself, a throw
  // failed, or an ordinary play. Each sends its messages and then either ends the game or arms the
  // next turn.
  table_.KillTimer(kTimerTurn);
  if (out.lastTrickAuto) {
    // After the head come four blocks of n cards in chair order: with n = 2, chair 3's cards start
    // 6 bytes after the head.
    std::vector<BYTE> body(sizeof(tagShjLastTrickHead) + 4u * n, 0);
    tagShjLastTrickHead head = {n, 0, chair, out.winner};
    std::memcpy(body.data(), &head, sizeof(head));
    for (WORD c = 0; c < 4; ++c) std::memcpy(body.data() + sizeof(head) + c * n, round_.LastCards(c), n);
    table_.SendGameAll(SHJ_EVT_LAST_TRICK, body.data(), WORD(body.size()));
    EndGame(false);
    return;
  }
  if (out.throwFailed) {
    // The cards the player tried come first and then those that stand, with both counts in the
    // head so the client can split them.
    std::vector<BYTE> body(sizeof(tagShjThrowHead) + out.triedCount + out.standingCount, 0);
    tagShjThrowHead head = {chair, out.next, out.triedCount, out.standingCount};
    std::memcpy(body.data(), &head, sizeof(head));
    std::memcpy(body.data() + sizeof(head), out.tried, out.triedCount);
    std::memcpy(body.data() + sizeof(head) + out.triedCount, out.standing, out.standingCount);
    table_.SendGameAll(SHJ_EVT_THROW_RESULT, body.data(), WORD(body.size()));
    ArmTurn(options_.throwPauseMs);
    return;
  }
  // Once a trick ends, its cards are read from the round's last trick and no longer from the
  // current one.
  const BYTE* shown = out.trickEnd ? round_.LastCards(chair) : round_.TrickCards(chair);
  std::vector<BYTE> body(sizeof(tagShjPlayHead) + n + 1, 0);
  // A play that ends the trick names no next chair; the trick-end message below carries it.
  tagShjPlayHead head = {n, 0, chair, out.trickEnd ? kSjNoChair : out.next};
  if (Hostile("sj-bad-chair")) head.wCurrent = 4;
  std::memcpy(body.data(), &head, sizeof(head));
  std::memcpy(body.data() + sizeof(head), shown, n);
  table_.SendGameAll(SHJ_EVT_PLAY, body.data(), WORD(body.size()));
  if (!out.trickEnd) {
    ArmTurn();
    return;
  }
  const tagShjTrickEnd end = {out.winner, out.over ? kSjNoChair : out.next};
  table_.SendGameAll(SHJ_EVT_TRICK_END, &end, sizeof(end));
  if (out.over) {
    EndGame(false);
    return;
  }
  ArmTurn(options_.trickPauseMs);
}

void CSjGame::EndGame(bool abandoned) {
  table_.KillTimer(kTimerDeal);
  table_.KillTimer(kTimerPhase);
  table_.KillTimer(kTimerTurn);
  // An abandoned game keeps only the trick points made so far: all scores stay 0, and neither
  // ranks nor the next banker change.
  tagSjResult r = abandoned ? tagSjResult{} : round_.Result();
  if (abandoned) r.gamePoints = round_.TrickPoints();
  const WORD banker = round_.Banker();
  std::vector<LONG> scores(4, 0);
  if (!abandoned && banker < 4) {
    // Teams go by the chair's parity: 0 and 2 against 1 and 3.
    const int bankerTeam = banker & 1;
    const int winners = r.bankChanges ? 1 - bankerTeam : bankerTeam;
    const int gain = r.bankChanges ? r.otherGain : r.bankerGain;
    const long long cap = std::numeric_limits<LONG>::max() / 4;
    // The product is made in long long and clamped to a quarter of LONG's range, so neither it nor
    // its negative can overflow. A base score of 100 and a gain of 2 give the winners 200 each and
    // the losers -200 each, which sums to 0.
    const LONG unit = LONG(std::clamp<long long>((long long)options_.baseScore * gain, -cap, cap));
    for (WORD c = 0; c < 4; ++c) scores[c] = (c & 1) == winners ? unit : -unit;
    // A team at the ace that goes up again has won the series: both start again at 2.
    if (ranks_[winners] == 1 && gain > 0) {
      ++series_;
      ranks_[0] = ranks_[1] = 2;
    } else {
      ranks_[winners] = SjLevelUp(ranks_[winners], gain, nullptr);
    }
    // From banker 1, a lost bank goes to chair 2, while a kept one goes to the partner, chair 3.
    nextBanker_ = r.bankChanges ? WORD((banker + 1) % 4) : WORD((banker + 2) % 4);
  }
  tagShjGameEnd end = {};
  for (WORD c = 0; c < 4; ++c) end.lScores[c] = scores[c];
  end.wGamePoints = WORD(r.gamePoints);
  end.wBottomMultiple = WORD(r.bottomMultiple);
  end.wBottomPoints = WORD(r.bottomPoints);
  end.cbBottomCount = kSjBottomCards;
  std::memcpy(end.cbBottom, round_.Bottom(), kSjBottomCards);
  table_.SendGameAll(SHJ_EVT_GAME_END, &end, sizeof(end));
  ++games_;
  playing_ = false;
  leaveChair_ = kSjNoChair;
  std::memset(trustee_, 0, sizeof(trustee_));
  lastScores_ = scores;
  lastResult_ = r;
  // Called last, when playing_, the leave request, the trustee flags and the scores are settled,
  // so the table finds a finished game if it asks.
  table_.GameEnded(scores);
}

// ---- turns, clocks and the automatic player ----

void CSjGame::ArmTurn(unsigned extraMs) {
  table_.KillTimer(kTimerTurn);
  const WORD c = round_.Current();
  if (!playing_ || round_.Phase() != enSjPhase::Playing || c >= 4) return;
  // The pause is added to the normal time: with 500 ms of thinking and a trick pause of 1000 ms,
  // an automatic player acts after 1500 ms.
  table_.SetTimer(kTimerTurn, extraMs + (IsRobot(c) ? options_.thinkMs : kPlayClockMs + options_.graceMs));
  if (!IsRobot(c) && Hostile("sj-phantom-play") && !phantomSent_) PhantomPlay(c);
}

void CSjGame::OnTimer(unsigned id) {
  // A tick that arrives after the game has ended does nothing.
  if (!playing_) return;
  switch (id) {
    case kTimerDeal: DealTick(); break;
    case kTimerPhase: PhaseTimer(); break;
    case kTimerTurn: TurnTimer(); break;
    default: break;
  }
}

// Plays for the current chair, be it an automatic player or a person whose time is up. In the
// other phases the same timer lets the automatic players act.
void CSjGame::TurnTimer() {
  if (round_.Phase() != enSjPhase::Playing) {
    RobotsAct();
    return;
  }
  const WORD c = round_.Current();
  if (c >= 4) return;
  BYTE cards[SHJ_MAX_CARDS];
  BYTE n = 0;
  // The throw is tried when Tricks() is 1, 4, 7 and so on. If the chair is not an automatic leader
  // or has no throw, Suggest picks the cards, and its false result reaches Play as the last
  // argument, !legal.
  bool legal = false;
  // Every third trick an automatic leader tries a throw with an ace; the round judges it.
  if (IsRobot(c) && c == round_.Leader() && round_.Tricks() % 3 == 1 && SjRobotThrow(round_, c, cards, n)) legal = true;
  else legal = round_.Suggest(cards, n);
  tagSjPlayOutcome out;
  if (n == 0 || !round_.Play(c, cards, n, out, !legal)) return;
  Announce(c, cards, n, out);
  // A player out of time gets its hand back from the scene: its client did not send the play.
  if (!IsRobot(c) && playing_) table_.SendScene(table_.HolderOf(c));
}

void CSjGame::RobotsAct() {
  switch (round_.Phase()) {
    case enSjPhase::Counter: {
      // The two chairs of one team, partners sitting two apart: a counter chair of 3 gives 3 and
      // 1.
      const WORD team[2] = {round_.CounterChair(), WORD((round_.CounterChair() + 2) % 4)};
      for (WORD c : team) {
        // Checking a pass (0, 0) tells whether this chair may answer now, before a real choice is
        // worked out.
        if (!IsRobot(c) || round_.CheckCounter(c, 0, 0) != enSjRefusal::None) continue;
        BYTE card = 0, copies = 0;
        SjRobotCounter(round_, c, card, copies);
        const BYTE body[2] = {card, copies};
        // Going through OnCounter gives an automatic player the same checks and events as a
        // person. The call may fix the trump and move on to burying, hence the phase test after
        // it.
        OnCounter(c, body, 2);
        if (round_.Phase() != enSjPhase::Counter) return;
      }
      break;
    }
    case enSjPhase::Burying: {
      const WORD banker = round_.Banker();
      if (!IsRobot(banker)) return;
      BYTE body[1 + kSjBottomCards] = {kSjBottomCards};
      BYTE bury[kSjBottomCards];
      SjRobotBury(round_, banker, bury);
      std::memcpy(body + 1, bury, kSjBottomCards);
      OnBury(banker, body, sizeof(body));
      break;
    }
    case enSjPhase::PostBottom: {
      // The phase is tested on each round of the loop because the last pass starts the play inside
      // OnPostBottom.
      for (WORD c = 0; c < 4 && round_.Phase() == enSjPhase::PostBottom; ++c) {
        if (!IsRobot(c) || c == round_.Standing().chair) continue;
        const BYTE none[2] = {0, 0};
        OnPostBottom(c, none, 2);
      }
      break;
    }
    default: break;
  }
}

// What happens when people let a phase run out: calls and windows close as they stand, and the
// bottom is buried for the banker.
void CSjGame::PhaseTimer() {
  switch (round_.Phase()) {
    case enSjPhase::Calling:
      EndCalling();
      break;
    case enSjPhase::Counter:
      FixTrump();
      break;
    case enSjPhase::Burying: {
      // The banker's clock ran out: the bottom goes back as it came.
      const WORD banker = round_.Banker();
      BYTE bottom[kSjBottomCards];
      // The copy keeps the cards handed to Bury apart from the round's own bottom.
      std::memcpy(bottom, round_.Bottom(), kSjBottomCards);
      if (round_.Bury(banker, bottom, kSjBottomCards)) {
        Buried();
        // The banker's client did not send this bury, so it gets its hand from the scene.
        if (!IsRobot(banker)) table_.SendScene(table_.HolderOf(banker));
      }
      break;
    }
    case enSjPhase::PostBottom:
      StartPlay();
      break;
    default:
      break;
  }
}

// Acts only when the chair is now automatic; a person sitting down changes nothing here.
void CSjGame::OnSeatChanged(WORD chair) {
  if (chair >= 4 || !IsRobot(chair)) return;
  // The automatic player takes over a chair its player left.
  if (trustee_[chair]) {
    trustee_[chair] = 0;
    SendTrustee(chair);
  }
  if (!playing_) return;
  if (leaveChair_ != kSjNoChair) {
    // A reply record made by hand, low byte of the chair first: a request by chair 2 gives 2, 0,
    // 1, 0, where the 1 means agreed.
    const BYTE agree[4] = {BYTE(leaveChair_ & 0xFF), BYTE(leaveChair_ >> 8), 1, 0};
    // If the asker itself has left, the request is dropped and the game goes on. Otherwise the
    // automatic player agrees, which may be the last agreement and end the game, so playing_ is
    // tested again.
    if (chair == leaveChair_) leaveChair_ = kSjNoChair;
    else if (!leaveAgreed_[chair]) OnLeaveReply(chair, agree, sizeof(agree));
    if (!playing_) return;
  }
  if (round_.Phase() == enSjPhase::Playing) {
    // Arming the turn again replaces the person's long clock with the short thinking time.
    if (chair == round_.Current()) ArmTurn();
  } else if (round_.Phase() == enSjPhase::Calling) {
    // During the deal nothing is needed, since DealTick passes for every automatic chair when the
    // last card is out.
    if (DealDone()) {
      passed_[chair] = true;
      if (std::all_of(std::begin(passed_), std::end(passed_), [](bool p) { return p; })) EndCalling();
    }
  } else {
    table_.SetTimer(kTimerTurn, options_.thinkMs);
  }
}

// Announces a play the round never made: the message names this chair, but the card is the last
// one in the next chair's hand. round_ stays unchanged, and phantomSent_ limits it to once a game.
void CSjGame::PhantomPlay(WORD chair) {
  phantomSent_ = true;
  const WORD other = WORD((chair + 1) % 4);
  if (round_.Count(other) == 0) return;
  std::vector<BYTE> body(sizeof(tagShjPlayHead) + 2, 0);
  tagShjPlayHead head = {1, 0, chair, other};
  std::memcpy(body.data(), &head, sizeof(head));
  body[sizeof(head)] = round_.Hand(other)[round_.Count(other) - 1];
  table_.SendGameAll(SHJ_EVT_PLAY, body.data(), WORD(body.size()));
}

// ---- scenes ----

std::vector<BYTE> CSjGame::Scene(const tagTableViewer& v) const {
  std::vector<BYTE> body;
  const BYTE status = GameStatus();
  const WORD own = v.chair < 4 ? v.chair : 0;
  const tagSjCall& call = round_.Standing();
  // A standing chair of 4 or more means nobody has called; the scenes then send no caller and
  // zeros for the card and copies.
  const bool hasCall = call.chair < 4;
  if (status == SHJ_STATUS_FREE) {
    tagShjSceneFree s = {};
    std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
    body = Bytes(s);
  } else if (status == SHJ_STATUS_CALLING) {
    tagShjSceneCalling s = {};
    s.wBanker = round_.Banker();
    s.cbDeckCount = 2;
    s.cbTrumpRank = round_.TrumpRank();
    s.cbTeamRanks[0] = ranks_[0];
    s.cbTeamRanks[1] = ranks_[1];
    s.cbHandCount = kSjHandCards;
    std::memcpy(s.cbHand, round_.Dealt(own), kSjHandCards);
    // The scene holds the full hand even in mid-deal; this flag tells the client whether the deal
    // is over.
    s.cbDealt = DealDone() ? 1 : 0;
    s.wCaller = hasCall ? call.chair : kSjNoChair;
    s.cbCalledCard = hasCall ? call.card : 0;
    s.cbCopies = hasCall ? call.copies : 0;
    // The counter window shares the calling status, so a client that joins during it learns of it
    // from these two fields.
    s.cbCounterOpen = round_.Phase() == enSjPhase::Counter && round_.CounterChair() < 4 ? 1 : 0;
    s.wCounterChair = s.cbCounterOpen ? round_.CounterChair() : kSjNoChair;
    std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
    body = Bytes(s);
    // The plain record is shorter and has the trustee flags at another offset, so after the cut
    // they are written again at that place.
    if (!Halvista()) {
      body.resize(SHJ_SCENE_CALLING_PLAIN_SIZE);
      std::memcpy(body.data() + SHJ_SCENE_CALLING_PLAIN_TRUSTEE, trustee_, 4);
    }
  } else if (status == SHJ_STATUS_BURYING) {
    tagShjSceneBurying s = {};
    s.cbDeckCount = 2;
    s.cbTrumpRank = round_.TrumpRank();
    s.cbTrumpSuit = round_.TrumpSuit();
    s.cbTeamRanks[0] = ranks_[0];
    s.cbTeamRanks[1] = ranks_[1];
    s.cbCalledCard = hasCall ? call.card : 0;
    s.cbCopies = hasCall ? call.copies : 0;
    s.wCaller = hasCall ? call.chair : kSjNoChair;
    s.wBanker = round_.Banker();
    s.wCurrent = round_.Banker();
    s.cbHandCount = round_.Count(own);
    std::memcpy(s.cbHand, round_.Hand(own), round_.Count(own));
    s.cbBottomCount = kSjBottomCards;
    if (SeesBottom(v)) std::memcpy(s.cbBottom, round_.Bottom(), kSjBottomCards);
    std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
    s.cbPostBottomOpen = round_.Phase() == enSjPhase::PostBottom ? 1 : 0;
    body = Bytes(s);
  } else {
    tagShjScenePlaying s = {};
    s.cbDeckCount = 2;
    s.cbTrumpRank = round_.TrumpRank();
    s.cbTrumpSuit = round_.TrumpSuit();
    s.cbTeamRanks[0] = ranks_[0];
    s.cbTeamRanks[1] = ranks_[1];
    s.wBanker = round_.Banker();
    s.wCurrent = round_.Current();
    s.wLeader = round_.Leader();
    s.cbCalledCard = hasCall ? call.card : 0;
    s.cbCopies = hasCall ? call.copies : 0;
    s.wCaller = hasCall ? call.chair : kSjNoChair;
    s.cbHandCount = round_.Count(own);
    std::memcpy(s.cbHand, round_.Hand(own), round_.Count(own));
    s.cbBottomCount = kSjBottomCards;
    if (SeesBottom(v)) std::memcpy(s.cbBottom, round_.Bottom(), kSjBottomCards);
    for (WORD c = 0; c < 4; ++c) {
      s.cbTrickCounts[c] = round_.TrickCount(c);
      // The whole fixed array is copied; the count beside it says how many entries are valid.
      std::memcpy(s.cbTrickCards[c], round_.TrickCards(c), SHJ_MAX_CARDS);
      s.cbLastCounts[c] = round_.LastCount(c);
      std::memcpy(s.cbLastCards[c], round_.LastCards(c), SHJ_MAX_CARDS);
    }
    const std::vector<BYTE>& points = round_.PointCards();
    s.cbPointCount = BYTE(points.size());
    std::copy(points.begin(), points.end(), s.cbPoints);
    // The count claims one card more than the array can hold.
    if (Hostile("sj-point-overflow")) s.cbPointCount = SHJ_POINT_MAX + 1;
    std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
    body = Bytes(s);
  }
  // Keeps the right status but gives the body the size of another status's record, so length and
  // status disagree.
  if (Hostile("sj-wrong-scene"))
    body.resize(status == SHJ_STATUS_PLAYING ? sizeof(tagShjSceneBurying) : sizeof(tagShjScenePlaying));
  return body;
}

}  // namespace peer
