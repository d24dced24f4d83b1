/*
 * Runs a series of card games between two sides of two chairs: it checks requests, applies
 * accepted acts to round_ and sends the results. Control goes in a loop: StartGame deals and arms
 * the turn clock, a request or the expired clock makes one act, and Announce sends its outcome,
 * then arms the next clock or calls EndGame. The act must be applied to round_ before Announce,
 * which reads points, counts and hands from it. Levels, wins and the next leader carry over
 * between games, and Scene rebuilds the current state for a single viewer.
 */
#include "tools/peer/fer_game.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "tools/peer/fer_robot.h"

namespace peer {

using namespace ferrundo;

namespace {

// Copies the record's memory as it lies, so it suits only plain records without pointers. Callers
// zero the record first, so fields they leave unset go out as zero.
template <class T>
std::vector<BYTE> Bytes(const T& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(p, p + sizeof(T));
}

// Levels run 2, 3, ... king, ace: the ace is the face 1 and the top.
int LevelIndex(BYTE face) { return face == 1 ? 12 : face - 2; }
// The inverse of LevelIndex: index 11 gives 13, the king, and anything from 12 up stays at the
// ace.
BYTE LevelFace(int index) { return index >= 12 ? 1 : BYTE(index + 2); }

}  // namespace

// The match is exact, case included; each string here is one that a Hostile call below tests for.
bool IsFerHostileMode(const std::string& mode) {
  static const char* const kModes[] = {"fer-short-start", "fer-bad-chair", "fer-play-count",
                                       "fer-end-counts", "fer-wrong-scene", "fer-phantom-play"};
  return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes);
}

// The arithmetic wraps in 32 bits and depends on the seed alone, so equal seeds start from equal
// states.
CFerGame::CFerGame(CGameTable& table, const tagFerOptions& options)
    : table_(table), options_(options), rng_(options.seed * 2654435761u + 0x7F4A7C15u) {}

BYTE CFerGame::GameStatus() const {
  if (playing_) return FER_STATUS_PLAYING;
  return games_ > 0 ? FER_STATUS_CONTINUE : FER_STATUS_FREE;
}

void CFerGame::Records(tagFerPlayerRecord (&out)[4]) const {
  // What the seat has done at this table: games won and games played.
  for (WORD c = 0; c < 4; ++c) out[c] = {{wins_[c], WORD(std::min<unsigned>(games_, 0xFFFF))}};
}

// ---- the deal ----

void CFerGame::StartGame() {
  std::array<BYTE, kFerDeckCards> deck = CFerRound::FreshDeck();
  CFerRound::Shuffle(rng_, deck);
  WORD first = nextLeader_;
  if (first >= FER_CHAIRS) {
    // The lowest two bits of such a generator repeat every four steps, so the chair is taken from
    // bit 8 upwards.
    rng_ = rng_ * 1664525u + 1013904223u;
    first = WORD((rng_ >> 8) % FER_CHAIRS);
  }
  round_.Deal(deck, level_, first);
  // Must be set before ArmTurn, which arms nothing while no game is running.
  playing_ = true;
  phantomSent_ = false;

  tagFerPlayerRecord records[4];
  Records(records);
  table_.SendGame(FER_EVT_GAME_START, [&](const tagTableViewer& v) {
    tagFerGameStart start = {};
    start.cbLevel = level_;
    start.cbSideLevels[0] = sideLevels_[0];
    start.cbSideLevels[1] = sideLevels_[1];
    std::memcpy(start.records, records, sizeof(records));
    start.wCurrentPlayer = round_.Current();
    // The fixed length fits only because nobody has played yet; later copies go by the hand's
    // count. A viewer without a chair gets zeros.
    if (v.chair < FER_CHAIRS) std::memcpy(start.cbCards, round_.Hand(v.chair), FER_MAX_HAND);
    std::vector<BYTE> body = Bytes(start);
    if (Hostile("fer-short-start")) body.pop_back();
    return body;
  });
  ArmTurn(kStartClockMs);
}

// ---- requests ----

bool CFerGame::OnGameMessage(WORD chair, WORD sub, const BYTE* body, WORD size) {
  // The handlers index per-chair arrays without a check of their own, so this test must come
  // first.
  if (chair >= FER_CHAIRS) return false;
  switch (sub) {
    case FER_REQ_PLAY: return OnPlay(chair, body, size);
    case FER_REQ_PASS: return OnPass(chair, size);
    case FER_REQ_CONTINUE: return OnContinue(chair, size);
    case FER_REQ_TRUSTEE: return OnTrustee(chair, body, size);
    default: return false;
  }
}

void CFerGame::Refuse(WORD chair, const char* why) {
  const DWORD holder = table_.HolderOf(chair);
  // A chair without a holder has nobody to tell; outside a game the holder gets the notice but no
  // scene.
  if (holder == 0) return;
  table_.SendNotice(holder, why);
  if (playing_) table_.SendScene(holder);
}

bool CFerGame::OnPlay(WORD chair, const BYTE* body, WORD size) {
  const char* why = nullptr;
  // An empty body counts as zero cards, so the first byte is read only when it exists and the
  // format test below refuses the rest.
  const BYTE n = size > 0 ? body[0] : 0;
  if (!playing_ || chair != round_.Current()) {
    why = "还没有轮到你出牌";
  } else if (size < 2 || n == 0 || n > FER_MAX_HAND || size != 1 + n) {
    why = "出牌数据不对";
  } else {
    switch (round_.CheckPlay(chair, body + 1, n)) {
      case enFerRefusal::None: break;
      case enFerRefusal::NotYourTurn: why = "还没有轮到你出牌"; break;
      case enFerRefusal::NotHeld: why = "你没有这些牌"; break;
      case enFerRefusal::Invalid: why = "出牌不符合规则"; break;
      case enFerRefusal::TooLow: why = "你的牌压不过上家"; break;
    }
  }
  if (why != nullptr) {
    Refuse(chair, why);
    return false;
  }
  tagFerOutcome outcome;
  round_.Play(chair, body + 1, n, outcome);
  Announce(chair, body + 1, n, outcome);
  return true;
}

bool CFerGame::OnPass(WORD chair, WORD size) {
  const char* why = nullptr;
  if (size != 0) why = "出牌数据不对";
  else if (!playing_ || chair != round_.Current()) why = "还没有轮到你";
  else if (round_.TableCount() == 0) why = "你是首家，必须出牌";
  if (why != nullptr) {
    Refuse(chair, why);
    return false;
  }
  tagFerOutcome outcome;
  round_.Pass(chair, outcome);
  Announce(chair, nullptr, 0, outcome);
  return true;
}

bool CFerGame::OnTrustee(WORD chair, const BYTE* body, WORD size) {
  if (size != 1 || body[0] > 1) return false;
  // The flag is only stored and shown to the table; whether the chair is played automatically
  // depends on IsRobot.
  trustee_[chair] = body[0];
  SendTrustee();
  return true;
}

void CFerGame::SendTrustee() {
  tagFerTrustee flags = {};
  std::memcpy(flags.cbFlags, trustee_, sizeof(flags.cbFlags));
  table_.SendGameAll(FER_EVT_TRUSTEE, &flags, sizeof(flags));
}

bool CFerGame::OnContinue(WORD chair, WORD size) {
  // Refusing a chair that is already ready keeps it from being announced twice.
  if (size != 0 || playing_ || games_ == 0 || table_.IsReady(chair)) return false;
  // The table may start the next game at once: the chair is announced first.
  const tagFerContinue record = {chair};
  table_.SendGameAll(FER_EVT_CONTINUE, &record, sizeof(record));
  return table_.MarkReady(chair);
}

// ---- what an act did ----

void CFerGame::Announce(WORD chair, const BYTE* cards, BYTE count, const tagFerOutcome& outcome) {
  table_.KillTimer(kTimerTurn);
  // A count of zero means a pass, and then cards is null, so cards may be read only in this
  // branch.
  if (count > 0) {
    std::vector<BYTE> body(FER_PLAY_EVENT_MIN + count, 0);
    tagFerPlayHead head = {};
    // The body keeps its real length in this mode, so the head claims one card more than follows.
    head.cbCount = Hostile("fer-play-count") ? BYTE(count + 1) : count;
    head.wCurrentPlayer = Hostile("fer-bad-chair") ? WORD(FER_CHAIRS) : outcome.next;
    head.wPlayChair = chair;
    head.lDeskScore = outcome.desk;
    head.lists = round_.PointCards();
    std::memcpy(body.data(), &head, sizeof(head));
    std::memcpy(body.data() + sizeof(head), cards, count);
    table_.SendGameAll(FER_EVT_PLAY, body.data(), WORD(body.size()));
    const WORD partner = PartnerOf(chair);
    if (outcome.finished && round_.Active(partner)) {
      // The finished chair's receivers follow the partner's hand from now on.
      std::vector<BYTE> cardsOut(1 + round_.Count(partner));
      cardsOut[0] = round_.Count(partner);
      std::memcpy(cardsOut.data() + 1, round_.Hand(partner), round_.Count(partner));
      for (const tagTableViewer& v : table_.Viewers())
        if (v.chair == chair) table_.SendGameTo(v.userId, FER_EVT_PARTNER_CARDS, cardsOut.data(), WORD(cardsOut.size()));
    }
  } else {
    tagFerPass pass = {};
    pass.cbNewTurn = outcome.newTurn ? 1 : 0;
    pass.wCurrentPlayer = outcome.next;
    pass.wPassChair = chair;
    pass.lDeskScore = outcome.desk;
    std::memcpy(pass.lPoints, round_.Points().data(), sizeof(pass.lPoints));
    table_.SendGameAll(FER_EVT_PASS, &pass, sizeof(pass));
  }
  // Tested before roundWon, because a finished game must not arm another clock.
  if (outcome.over) {
    EndGame();
    return;
  }
  if (outcome.roundWon) {
    // The clients show the won round for their pause; the leader's clock starts after it.
    table_.SetTimer(kTimerPause, options_.pauseMs);
    ArmTurn(kStartClockMs, options_.pauseMs);
    return;
  }
  ArmTurn(kPlayClockMs);
}

void CFerGame::EndGame() {
  table_.KillTimer(kTimerTurn);
  // Requests are accepted during the pause, so its timer may still be running when the game ends.
  table_.KillTimer(kTimerPause);
  const WORD side = round_.WinningSide();
  const int gain = round_.Gain();
  // In 64 bits, then held to what a score can carry.
  const long long cap = std::numeric_limits<LONG>::max() / 4;
  // Base 100 and gain 3 give 300: plus 300 for each winning chair, minus 300 for each other. The
  // cap is a quarter of the largest LONG, so even four units together fit.
  const long long unit = std::clamp<long long>((long long)options_.baseScore * gain, -cap, cap);
  std::vector<LONG> scores(FER_CHAIRS);
  for (WORD c = 0; c < FER_CHAIRS; ++c) {
    scores[c] = LONG(c % 2 == side ? unit : -unit);
    if (c % 2 == side) ++wins_[c];
  }
  // Wins and games are counted before Records runs, so the end event already includes this game.
  ++games_;

  tagFerGameEnd end = {};
  end.lDeskScore = round_.Desk();
  std::memcpy(end.lPoints, round_.Points().data(), sizeof(end.lPoints));
  for (WORD c = 0; c < FER_CHAIRS; ++c) {
    end.lScores[c] = scores[c];
    end.cbCounts[c] = round_.Count(c);
    // Everyone receives the cards left in each hand; with the game over they need no hiding.
    std::memcpy(end.cbCards[c], round_.Hand(c), round_.Count(c));
  }
  Records(end.records);
  if (Hostile("fer-end-counts")) end.cbCounts[0] = FER_MAX_CARDS + 1;
  table_.SendGameAll(FER_EVT_GAME_END, &end, sizeof(end));

  // The levels for the next game.
  if (sideLevels_[side] == 1) {
    // The side's level is tested before the gain is added, so reaching the ace does not win the
    // series; the side must win again from there.
    ++series_;
    sideLevels_[0] = sideLevels_[1] = 2;
    level_ = 2;
  } else {
    // From 9 a gain of 2 goes from index 7 to 9, the jack. From the queen a gain of 3 would reach
    // 13 and is held at 12, the ace.
    sideLevels_[side] = LevelFace(std::min(12, LevelIndex(sideLevels_[side]) + gain));
    level_ = sideLevels_[side];
  }
  // Without a finisher the next leader is drawn, as in the first game.
  nextLeader_ = round_.Finished().empty() ? FER_NO_CHAIR : round_.Finished().front();
  playing_ = false;
  std::memset(trustee_, 0, sizeof(trustee_));
  lastScores_ = scores;
  lastGain_ = gain;
  // Comes last, so the level, leader and playing_ are already settled for the next game when the
  // table takes over.
  table_.GameEnded(scores);
}

// ---- turns and the automatic player ----

void CFerGame::ArmTurn(unsigned clockMs, unsigned extraMs) {
  table_.KillTimer(kTimerTurn);
  const WORD c = round_.Current();
  if (!playing_ || c >= FER_CHAIRS) return;
  // With the default options a player's ordinary turn runs 30000 + 5000 ms and an automatic one
  // 800 ms. After a won round the 3000 ms pause is added, giving 58000 ms for a player's lead and
  // 3800 ms for an automatic one.
  table_.SetTimer(kTimerTurn, extraMs + (IsRobot(c) ? options_.thinkMs : clockMs + options_.graceMs));
  if (!IsRobot(c) && Hostile("fer-phantom-play") && !phantomSent_) PhantomPlay(c);
}

void CFerGame::OnTimer(unsigned id) {
  // The pause timer needs no action when it expires; it exists so that Pausing can tell whether
  // the pause still runs.
  if (id == kTimerTurn) RobotTurn();
}

void CFerGame::RobotTurn() {
  const WORD c = round_.Current();
  if (!playing_ || c >= FER_CHAIRS) return;
  tagFerOutcome outcome;
  tagFerPlay play = {};
  // A player out of time passes; the automatic player (and a lead) plays what the engine finds.
  const bool pass = !IsRobot(c) && round_.TableCount() > 0;
  if (pass) {
    round_.Pass(c, outcome);
    Announce(c, nullptr, 0, outcome);
    return;
  }
  bool found = false;
  if (IsRobot(c)) {
    // The view points into the round's own storage, so it is used up before Play or Pass changes
    // the round.
    const WORD owner = round_.TableChair();
    const tagFerRobotView view = {round_.Hand(c), round_.Count(c), round_.TableCompared(), round_.TableCount(),
                                  owner == PartnerOf(c)};
    found = FerRobotPlay(round_.Rules(), view, play);
  } else {
    found = round_.Suggest(play);
  }
  // Whatever the automatic player picks, the round judges it like any play.
  if (found && round_.CheckPlay(c, play.cards, play.count) == enFerRefusal::None) {
    round_.Play(c, play.cards, play.count, outcome);
    Announce(c, play.cards, play.count, outcome);
  } else if (round_.TableCount() > 0) {
    round_.Pass(c, outcome);
    Announce(c, nullptr, 0, outcome);
  } else {
    // A lead may not pass, so when no play was found the hand's last card goes out alone. It is
    // copied first because Play changes the hand.
    const BYTE last = round_.Hand(c)[round_.Count(c) - 1];
    round_.Play(c, &last, 1, outcome);
    Announce(c, &last, 1, outcome);
  }
}

void CFerGame::OnSeatChanged(WORD chair) {
  if (!IsRobot(chair)) return;
  // The automatic player takes over a chair its player left.
  if (trustee_[chair]) {
    trustee_[chair] = 0;
    SendTrustee();
  }
  // Replaces the departed player's long clock with the think time. During a pause the whole pause
  // is added again, so the automatic lead does not come while clients still show the won round.
  if (playing_ && chair == round_.Current() && table_.HasTimer(kTimerTurn))
    ArmTurn(kPlayClockMs, Pausing() ? options_.pauseMs : 0);
}

void CFerGame::PhantomPlay(WORD chair) {
  // Set before the early return, so there is at most one attempt a game; StartGame resets it.
  phantomSent_ = true;
  const WORD other = WORD((chair + 1) % FER_CHAIRS);
  if (round_.Count(other) == 0) return;
  std::vector<BYTE> body(FER_PLAY_EVENT_MIN + 1, 0);
  tagFerPlayHead head = {};
  head.cbCount = 1;
  head.wCurrentPlayer = other;
  head.wPlayChair = chair;
  std::memcpy(body.data(), &head, sizeof(head));
  // The card comes from the next chair's hand, and round_ is only read, so the real game does not
  // change.
  body[sizeof(head)] = round_.Hand(other)[round_.Count(other) - 1];
  table_.SendGameAll(FER_EVT_PLAY, body.data(), WORD(body.size()));
}

// ---- scenes ----

std::vector<BYTE> CFerGame::Scene(const tagTableViewer& v) const {
  std::vector<BYTE> body;
  const BYTE status = GameStatus();
  if (status == FER_STATUS_FREE) {
    tagFerSceneFree s = {};
    s.dwBaseScore = DWORD(options_.baseScore);
    std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
    body = Bytes(s);
  } else if (status == FER_STATUS_CONTINUE) {
    tagFerSceneContinue s = {};
    s.dwBaseScore = DWORD(options_.baseScore);
    // Between games the table's ready state is the only record of who stays, whether by ready or
    // by continue.
    for (WORD c = 0; c < FER_CHAIRS; ++c) s.cbContinued[c] = table_.IsReady(c) ? 1 : 0;
    s.cbLevel = level_;
    s.cbSideLevels[0] = sideLevels_[0];
    s.cbSideLevels[1] = sideLevels_[1];
    std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
    body = Bytes(s);
  } else {
    tagFerScenePlaying s = {};
    s.dwBaseScore = DWORD(options_.baseScore);
    s.wCurrentPlayer = round_.Current();
    Records(s.records);
    s.lists = round_.PointCards();
    s.cbLevel = level_;
    s.cbSideLevels[0] = sideLevels_[0];
    s.cbSideLevels[1] = sideLevels_[1];
    const std::vector<WORD>& finished = round_.Finished();
    s.wFinishCount = WORD(finished.size());
    // Bounded by the chairs as well as the list, so the copy stays within the record's array.
    for (std::size_t i = 0; i < finished.size() && i < FER_CHAIRS; ++i) s.wFinishOrder[i] = finished[i];
    s.wTableChair = round_.TableChair();
    s.cbTableType = round_.TableType();
    s.cbTableCount = round_.TableCount();
    std::memcpy(s.cbTableShown, round_.TableShown(), round_.TableCount());
    std::memcpy(s.cbTableCompared, round_.TableCompared(), round_.TableCount());
    if (v.chair < FER_CHAIRS) {
      // A chair that is out sees its partner's hand, as in Announce, so a viewer who gets the
      // scene later sees the same cards.
      const WORD shown = round_.Active(v.chair) ? v.chair : PartnerOf(v.chair);
      std::memcpy(s.cbHand, round_.Hand(shown), round_.Count(shown));
    }
    for (WORD c = 0; c < FER_CHAIRS; ++c) s.cbCounts[c] = round_.Count(c);
    std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
    body = Bytes(s);
  }
  // The resize cuts the playing scene short or pads a smaller one with zeros; the leading bytes
  // stay as they were.
  if (Hostile("fer-wrong-scene"))
    body.resize(status == FER_STATUS_PLAYING ? sizeof(tagFerSceneContinue) : sizeof(tagFerScenePlaying));
  return body;
}

}  // namespace peer
