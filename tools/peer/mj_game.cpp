/*
 * Runs the hands of one mahjong table: it checks the players' requests, moves for the automatic
 * chairs and announces each step. StartGame deals; after that Discard opens a claim window through
 * OpenClaims, and ResolveClaims or NextDraw gives the next chair the turn, until Win or
 * EndWithDraw leads to FinishHand. current_ names the chair in turn, claims_ says that a window is
 * open, and offers_ holds what each chair may do. kTimerOpening holds back the turn clock after
 * the deal, while kTimerAct limits a turn or a window. round_ holds the tiles; turns, timers and
 * scores are kept here.
 */
#include "tools/peer/mj_game.h"

#include <algorithm>
#include <cstring>
#include <limits>

// The discard, draw, claim-prompt and trustee notices of the three programs are one layout.
#include "mahjong/kestova/game/kestova_protocol.h"
#include "tools/peer/mj_robot.h"

namespace peer {

using namespace mahjong;

namespace {

// Stands for no chair: nobody in turn, no winner, no discarder.
constexpr WORD kNone = 0xFFFF;

// A claim's weight in the window: a win before a kong or pung before a chow.
int Rank(BYTE action) {
  if (action & (MJ_ACT_HU | MJ_ACT_CI)) return 3;
  if (action & (MJ_ACT_PENG | MJ_ACT_GANG)) return 2;
  if (action & MJ_ACT_CHI_ANY) return 1;
  return 0;
}

// Gives a number only when exactly one bit is set: 0x08 gives 3, while 0 and 0x06 give -1.
// OnClaimRequest uses this to reject combined answers, and claimsMade_ is indexed by it.
int BitNumber(BYTE action) {
  for (int b = 0; b < 8; ++b)
    if (action == (1u << b)) return b;
  return -1;
}

}  // namespace

CMjGame::CMjGame(CGameTable& table, const tagMjOptions& options, enRuleSet rules)
    : table_(table), options_(options), rng_(options.seed * 2654435761u + 0x2545F491u), round_(rules) {}

BYTE CMjGame::GameStatus() const { return playing_ ? kestova::MJ_STATUS_PLAYING : kestova::MJ_STATUS_IDLE; }

// Counts claims taken from a discard. Kongs made in the own turn are counted in ownKongs_ instead.
unsigned CMjGame::ClaimsMade(BYTE action) const {
  const int b = BitNumber(action);
  return b >= 0 ? claimsMade_[b] : 0;
}

DWORD CMjGame::WinFactor(const CHuRightMask&, bool ci) const { return ci ? 2 : 1; }
DWORD CMjGame::WinRights(const CHuRightMask& rights, bool, bool) const { return rights.GetWord(); }

// ---- the deal ----

void CMjGame::StartGame() {
  tagMjWall wall = CMjRound::FreshWall();
  CMjRound::Shuffle(rng_, wall);
  // The generator steps once for each die. The low bits of such a generator repeat quickly, so the
  // die is taken from bit 8 upwards, giving 1 to 6. rng_ carries on into the next hand.
  rng_ = rng_ * 1664525u + 1013904223u;
  const BYTE d1 = BYTE(1 + (rng_ >> 8) % 6);
  rng_ = rng_ * 1664525u + 1013904223u;
  const BYTE d2 = BYTE(1 + (rng_ >> 8) % 6);
  round_.Deal(wall, banker_, d1, d2);
  // The ci tile is shown face up beside the tail end: the first replacement's kind.
  ciTile_ = round_.PeekTail();
  playing_ = true;
  claims_ = false;
  discarder_ = kNone;
  current_ = banker_;
  std::memset(offers_, 0, sizeof(offers_));
  std::memset(listen_, 0, sizeof(listen_));
  std::memset(listenPending_, 0, sizeof(listenPending_));
  std::memset(challenged_, 0, sizeof(challenged_));
  // InTurnOffers reads ciTile_ and listen_, so both must be set for the new hand before this call.
  // The banker's turn starts from the deal, without a NextDraw.
  offers_[banker_] = InTurnOffers(banker_, round_.Drawn(banker_));
  offerTile_ = round_.Drawn(banker_);
  BeforeHandStart();
  SendRoundStart();
  table_.KillTimer(kTimerAct);
  // The banker may already act while this timer runs, but the turn clock waits: ArmTurn does
  // nothing until the opening is over.
  table_.SetTimer(kTimerOpening, options_.openMs != 0 ? options_.openMs : OpeningMs());
}

BYTE CMjGame::InTurnOffers(WORD chair, BYTE drawn) const {
  BYTE bits = round_.OffersInTurn(chair, drawn);
  // The ci bit is added beside the win bit, not in place of it, so the player may claim either.
  if (CiClaims() && (bits & MJ_ACT_HU) && drawn == ciTile_) bits |= MJ_ACT_CI;
  if (ListenOffers() && listen_[chair] == 0) {
    BYTE discards[MJ_KIND_COUNT];
    if (round_.ListenDiscards(chair, discards) > 0) bits |= MJ_ACT_LISTEN;
  }
  return bits;
}

// ---- requests ----

bool CMjGame::OnGameMessage(WORD chair, WORD sub, const BYTE* body, WORD size) {
  if (chair >= kMjChairs) return false;
  switch (sub) {
    case kestova::MJ_REQ_DISCARD: return OnDiscardRequest(chair, body, size);
    case kestova::MJ_REQ_CLAIM: return OnClaimRequest(chair, body, size);
    case kestova::MJ_REQ_TRUSTEE: return OnTrusteeRequest(chair, body, size);
    default: return OnProgramRequest(chair, sub, body, size);
  }
}

bool CMjGame::InTurn(WORD chair) const { return playing_ && !claims_ && chair == current_; }

void CMjGame::Refuse(WORD chair, const char* why) {
  const DWORD holder = table_.HolderOf(chair);
  // With nobody holding the chair there is no one to tell. Otherwise the scene follows the notice
  // during a hand, to put the client back on the table's real state.
  if (holder == 0) return;
  table_.SendNotice(holder, why);
  if (playing_) table_.SendScene(holder);
}

bool CMjGame::OnDiscardRequest(WORD chair, const BYTE* body, WORD size) {
  const char* why = nullptr;
  // The order of the tests matters: the size is checked before body[0] is read, and the tile must
  // have an index before its copies are counted.
  if (size != 1 || !IsIndexableTile(body[0])) why = "出牌数据不对";
  else if (!InTurn(chair)) why = "还没有轮到你出牌";
  else if (round_.Count(chair, body[0]) == 0) why = "你没有这张牌";
  else if ((listen_[chair] != 0 || listenPending_[chair] != 0) && !round_.KeepsWait(chair, body[0]))
    why = "出此牌不符合游戏规则!";
  if (why != nullptr) {
    Refuse(chair, why);
    return false;
  }
  Discard(chair, body[0]);
  return true;
}

bool CMjGame::OnClaimRequest(WORD chair, const BYTE* body, WORD size) {
  if (size != 4 || !playing_) return false;
  const BYTE action = body[0];
  // The same request means two things: an answer to a discard while the window is open, otherwise
  // a move in the own turn.
  if (claims_) {
    // An answer in the claim window: one of the bits offered, on the discard.
    if (offers_[chair] == 0 || answers_[chair].given) return false;
    // A win is accepted without comparing the tile sent; any other claim must name the discard on
    // offer.
    const bool win = action == MJ_ACT_HU || action == MJ_ACT_CI;
    if (action != MJ_ACT_NONE) {
      if (BitNumber(action) < 0) return false;
      if (action == MJ_ACT_CI ? (offers_[chair] & MJ_ACT_CI) == 0 : (offers_[chair] & action) == 0) return false;
      if (!win && body[1] != offerTile_) return false;
    }
    answers_[chair] = {true, action};
    // The window closes as soon as the last chair with an offer has answered, without waiting for
    // the timer. A pass counts as an answer.
    for (WORD c = 0; c < kMjChairs; ++c)
      if (offers_[c] != 0 && !answers_[c].given) return true;
    ResolveClaims();
    return true;
  }
  if (chair != current_) return false;
  // In the own turn: a pass keeps the turn, a win on the own draw, an own kong, a listen discard.
  switch (action) {
    // Nothing changes on a pass: the offers stand and the turn clock runs on.
    case MJ_ACT_NONE: return true;
    case MJ_ACT_HU:
    case MJ_ACT_CI: {
      const BYTE tile = round_.Drawn(chair);
      // A ci claim needs both bits, since ci is an addition to a normal win.
      if ((offers_[chair] & MJ_ACT_HU) == 0 || (action == MJ_ACT_CI && (offers_[chair] & MJ_ACT_CI) == 0)) return false;
      if (tile == 0 || !round_.WinsWith(chair, tile, true)) return false;
      Win(chair, chair, tile, IsCiWin(chair, action, tile));
      return true;
    }
    case MJ_ACT_GANG: {
      if ((offers_[chair] & MJ_ACT_GANG) == 0) return false;
      // OwnKong changes the round, so it is tried on a copy first; a refused kong leaves round_ as
      // it was.
      CMjRound probe = round_;
      if (!probe.OwnKong(chair, body[1])) {
        Refuse(chair, "不能这样杠牌");
        return false;
      }
      OwnKong(chair, body[1]);
      return true;
    }
    case MJ_ACT_LISTEN: {
      // The listen option names the discard that keeps the wait.
      if ((offers_[chair] & MJ_ACT_LISTEN) == 0 || round_.Count(chair, body[1]) == 0 ||
          !round_.KeepsWait(chair, body[1]))
        return false;
      // Set before the discard, so the hand already counts as listening when Discard calls
      // OnDiscarded.
      listen_[chair] = 1;
      Discard(chair, body[1]);
      return true;
    }
    default: return false;
  }
}

bool CMjGame::OnTrusteeRequest(WORD chair, const BYTE* body, WORD size) {
  if (size != 1 || body[0] > 1) return false;
  trustee_[chair] = body[0];
  SendTrustee(chair);
  return true;
}

// ---- moves ----

void CMjGame::Discard(WORD chair, BYTE tile) {
  table_.KillTimer(kTimerAct);
  // A discard also ends the opening. If its timer kept running, ArmTurn would refuse to start the
  // next chair's clock.
  table_.KillTimer(kTimerOpening);
  round_.Discard(chair, tile);
  // A listen chosen by the automatic player takes effect only with the discard that goes with it.
  if (listenPending_[chair] != 0) {
    listen_[chair] = listenPending_[chair];
    listenPending_[chair] = 0;
  }
  std::memset(offers_, 0, sizeof(offers_));
  // Nobody is in turn until a claim or the next draw names a chair, so InTurn refuses a second
  // discard.
  current_ = kNone;
  kestova::tagDiscardNote note = {chair, tile, 0};
  SendAll(kestova::MJ_EVT_DISCARD, note);
  OnDiscarded(chair);
  OpenClaims(chair, tile);
}

void CMjGame::OpenClaims(WORD discarder, BYTE tile) {
  discarder_ = discarder;
  offerTile_ = tile;
  bool any = false, held = false;
  for (WORD c = 0; c < kMjChairs; ++c) {
    // Cleared for every chair, so an answer from the last window cannot count in this one.
    answers_[c] = {};
    offers_[c] = round_.OffersOnDiscard(c, discarder, tile, Chows());
    // A listening hand only waits for its win.
    if (listen_[c] != 0) offers_[c] &= MJ_ACT_HU;
    // Must follow the mask above, which would strip the ci bit from a listening hand.
    if (CiClaims() && (offers_[c] & MJ_ACT_HU) && tile == ciTile_) offers_[c] |= MJ_ACT_CI;
    if (offers_[c] == 0) continue;
    any = true;
    if (IsRobot(c)) {
      // RobotAnswer reads offers_ and offerTile_, so both are set by now. The answer is only
      // stored; the claims are compared in ResolveClaims.
      answers_[c] = {true, RobotAnswer(c)};
    } else {
      held = true;
      kestova::tagClaimPrompt prompt = {0, offers_[c], tile};
      std::vector<BYTE> b(reinterpret_cast<BYTE*>(&prompt), reinterpret_cast<BYTE*>(&prompt) + sizeof(prompt));
      Mangle(kestova::MJ_EVT_CLAIM_PROMPT, b);
      table_.SendGameTo(table_.HolderOf(c), kestova::MJ_EVT_CLAIM_PROMPT, b.data(), WORD(b.size()));
    }
  }
  if (!any) {
    NextDraw(WORD((discarder + 1) % kMjChairs), false);
    return;
  }
  claims_ = true;
  // A person among the claimants gets the full turn time plus the grace; with automatic players
  // alone the window lasts only the thinking time.
  table_.SetTimer(kTimerAct, held ? TurnMs() + options_.graceMs : options_.thinkMs);
}

void CMjGame::ResolveClaims() {
  table_.KillTimer(kTimerAct);
  claims_ = false;
  WORD best = kNone;
  BYTE action = 0;
  for (int k = 1; k < kMjChairs; ++k) {
    // Chairs are tried in turn order from the discarder, and only a higher rank replaces the best
    // so far, so the nearest chair wins a tie. With discarder 2 the order is 3, 0, 1: if 0 and 1
    // both claim a win, 0 gets it. A missing answer counts as a pass.
    const WORD c = WORD((discarder_ + k) % kMjChairs);
    const BYTE a = answers_[c].given ? answers_[c].action : 0;
    if (Rank(a) > Rank(action)) {
      best = c;
      action = a;
    }
  }
  const WORD from = discarder_;
  const BYTE tile = offerTile_;
  std::memset(offers_, 0, sizeof(offers_));
  if (best == kNone) {
    NextDraw(WORD((from + 1) % kMjChairs), false);
    return;
  }
  if (Rank(action) == 3) {
    Win(best, from, tile, IsCiWin(best, action, tile));
    return;
  }
  round_.Claim(best, action, tile);
  claimsMade_[BitNumber(action)]++;
  // Read after Claim, which has put the new meld last.
  const tagMeldItem& meld = round_.Melds(best)[round_.MeldCount(best) - 1];
  BYTE tiles[3] = {tile, 0, 0};
  if (action != MJ_ACT_GANG) {
    // The claimed tile first, then the two from the hand.
    int k = 1;
    // Only the first match is left out. A chow of 2, 3, 4 on a claimed 3 gives 3, 2, 4; a pung
    // still yields its other two equal tiles.
    bool skipped = false;
    for (int i = 0; i < 3; ++i) {
      if (!skipped && meld.tiles[i] == tile) {
        skipped = true;
        continue;
      }
      tiles[k++] = meld.tiles[i];
    }
  }
  if (action == MJ_ACT_GANG) {
    SendClaimResult(best, from, action, tiles, 0);
    // A kong needs a replacement tile, so the same chair draws from the tail, and NextDraw sets
    // the offers and the clock.
    NextDraw(best, true);
    return;
  }
  current_ = best;
  // No tile was drawn after a pung or chow, hence the 0 here and in offerTile_; the chair goes
  // straight on to its discard.
  offers_[best] = round_.OffersInTurn(best, 0);
  offerTile_ = 0;
  SendClaimResult(best, from, action, tiles, offers_[best]);
  ArmTurn();
}

void CMjGame::NextDraw(WORD chair, bool tail) {
  const BYTE tile = round_.Draw(chair, tail);
  // A zero tile means that nothing is left to draw. This ends the hand as drawn even when the tile
  // was to replace a kong.
  if (tile == 0) {
    EndWithDraw();
    return;
  }
  current_ = chair;
  std::memset(offers_, 0, sizeof(offers_));
  offers_[chair] = InTurnOffers(chair, tile);
  offerTile_ = tile;
  SendDraw(chair, tile, offers_[chair], tail);
  ArmTurn();
}

void CMjGame::OwnKong(WORD chair, BYTE tile) {
  table_.KillTimer(kTimerAct);
  table_.KillTimer(kTimerOpening);
  // The kong must be known to be possible: OnClaimRequest has tried it on a copy, and RobotTurn
  // takes it from FindKongs.
  round_.OwnKong(chair, tile);
  ++ownKongs_;
  const BYTE tiles[3] = {tile, 0, 0};
  // The same chair as claimant and provider marks a kong from the own hand.
  SendClaimResult(chair, chair, MJ_ACT_GANG, tiles, 0);
  NextDraw(chair, true);
}

void CMjGame::SendDraw(WORD chair, BYTE tile, BYTE bits, bool tail) {
  SendEach<kestova::tagDrawNote>(kestova::MJ_EVT_DRAW, [&](const tagTableViewer& v) {
    kestova::tagDrawNote note = {};
    // The tile only where the drawer's hand is shown, the offer only to the drawer.
    if (v.chair == chair) note.cbTile = tile;
    if (v.chair == chair && !v.watcher) note.cbActionMask = bits;
    note.wCurrentChair = chair;
    note.wDrawChair = chair;
    note.cbWallEnd = tail ? 1 : 0;
    return note;
  });
}

void CMjGame::SendTrustee(WORD chair) {
  const kestova::tagTrusteeNote note = {trustee_[chair], 0, chair};
  SendAll(kestova::MJ_EVT_TRUSTEE, note);
}

// ---- the end of a hand ----

void CMjGame::Win(WORD chair, WORD provider, BYTE tile, bool ci) {
  tagMjHandEnd end;
  end.winner = chair;
  end.provider = provider;
  end.winTile = tile;
  end.ci = ci;
  CHuRightMask rights;
  round_.WinsWith(chair, tile, provider == chair, &rights);
  end.rights = WinRights(rights, ci, provider == chair);
  end.factor = WinFactor(rights, ci);
  // In 64 bits, then held to what a score can carry.
  const long long cap = std::numeric_limits<LONG>::max() / 16;
  const long long unit = std::clamp<long long>((long long)options_.baseScore * end.factor, -cap, cap);
  for (WORD c = 0; c < kMjChairs; ++c) {
    if (c == chair) continue;
    // On a self-drawn win each of the other three pays one unit; otherwise the discarder alone
    // pays three. With base 10 and factor 2 the unit is 20, so the winner gets 60 either way
    // before doubling.
    long long pay = provider == chair ? unit : (c == provider ? 3 * unit : 0);
    // Only a payment between the banker and a chair that challenged is doubled; what two other
    // chairs owe each other stays single.
    const bool doubled = (c == banker_ && challenged_[chair]) || (chair == banker_ && challenged_[c]);
    if (doubled) pay *= 2;
    end.scores[c] -= LONG(pay);
    end.scores[chair] += LONG(pay);
  }
  FinishHand(end);
}

void CMjGame::EndWithDraw() {
  // Left at its defaults, which FinishHand takes as no winner and no scores.
  tagMjHandEnd end;
  FinishHand(end);
}

void CMjGame::FinishHand(tagMjHandEnd& end) {
  table_.KillTimer(kTimerAct);
  table_.KillTimer(kTimerOpening);
  for (WORD c = 0; c < kMjChairs; ++c) {
    end.handCount[c] = round_.HandTiles(c, end.hands[c]);
    // A tile won from a discard is not in the winner's hand yet, so it is added for the display,
    // as long as there is room.
    if (c == end.winner && end.provider != c && end.handCount[c] < MJ_MAX_HAND)
      end.hands[c][end.handCount[c]++] = end.winTile;
  }
  playing_ = false;
  claims_ = false;
  current_ = kNone;
  std::memset(offers_, 0, sizeof(offers_));
  ++hands_;
  drawnInARow_ = end.winner == kNone ? drawnInARow_ + 1 : 0;
  // Sent before the banker moves on, so it still goes out under this hand's banker, but after the
  // count of drawn games is updated.
  SendRoundEnd(end);
  // The banker stays after a drawn game or an own win. Otherwise the next chair takes over,
  // whoever won: after banker 3 comes 0.
  if (end.winner != kNone && end.winner != banker_) banker_ = WORD((banker_ + 1) % kMjChairs);
  std::memset(trustee_, 0, sizeof(trustee_));
  lastEnd_ = end;
  // The table is told last, when the hand's state is settled and lastEnd_ is stored.
  table_.GameEnded(std::vector<LONG>(end.scores, end.scores + kMjChairs));
}

// ---- turns and the automatic player ----

void CMjGame::ArmTurn() {
  table_.KillTimer(kTimerAct);
  // During the opening no clock is started; OnTimer calls this again when the opening timer fires.
  if (!playing_ || current_ >= kMjChairs || table_.HasTimer(kTimerOpening)) return;
  table_.SetTimer(kTimerAct, IsRobot(current_) ? options_.thinkMs : TurnMs() + options_.graceMs);
}

void CMjGame::OnTimer(unsigned id) {
  if (!playing_) return;
  if (id == kTimerOpening) {
    ArmTurn();
    return;
  }
  if (id != kTimerAct) return;
  if (claims_) {
    ResolveClaims();
    return;
  }
  // Noted before RobotTurn, which changes current_. A person whose time ran out still gets a win
  // or kong played, but no listen is declared for them.
  const WORD lapsed = IsRobot(current_) ? kNone : current_;
  RobotTurn(lapsed == kNone);
  // The player's client ignores the echo of its own moves: the scene shows it what was played.
  if (lapsed != kNone) table_.SendScene(table_.HolderOf(lapsed));
}

// Tries a win first, then a kong, a listen and last a plain discard. A listening hand makes no
// kong here.
void CMjGame::RobotTurn(bool automatic) {
  const WORD c = current_;
  if (c >= kMjChairs) return;
  const BYTE drawn = round_.Drawn(c);
  if ((offers_[c] & MJ_ACT_HU) && drawn != 0 && round_.WinsWith(c, drawn, true)) {
    Win(c, c, drawn, IsCiWin(c, MJ_ACT_HU, drawn));
    return;
  }
  if ((offers_[c] & MJ_ACT_GANG) && listen_[c] == 0) {
    tagKongChoice kongs = {};
    if (round_.Rules().FindKongs(round_.Counts(c), round_.Melds(c), round_.MeldCount(c), &kongs) != 0) {
      OwnKong(c, kongs.tiles[0]);
      return;
    }
  }
  if (automatic && (offers_[c] & MJ_ACT_LISTEN) && listen_[c] == 0 && listenPending_[c] == 0) {
    BYTE seen[MJ_KIND_COUNT];
    SeenCounts(c, seen);
    const BYTE tile = ListenDiscard(round_.Rules(), round_.Counts(c), round_.Melds(c), round_.MeldCount(c), seen);
    if (tile != 0) {
      // Must be set before Discard, which turns it into listen_.
      listenPending_[c] = RobotListenMode();
      Discard(c, tile);
      return;
    }
  }
  // Right after a chow (no draw this turn), the discard that made the chow worth it.
  const BYTE melds = round_.MeldCount(c);
  if (automatic && drawn == 0 && melds > 0 && (round_.Melds(c)[melds - 1].kind & MJ_ACT_CHI_ANY) != 0 &&
      listen_[c] == 0) {
    const BYTE tile = NearestDiscard(round_.Counts(c), melds);
    if (tile != 0) {
      Discard(c, tile);
      return;
    }
  }
  Discard(c, RobotDiscard(c));
}

void CMjGame::SeenCounts(WORD chair, BYTE seen[MJ_KIND_COUNT]) const {
  // Starts with the chair's own hand, then adds every chair's discards and melds, its own
  // included. The limit of 4 holds each count to the copies that exist of one kind.
  std::memcpy(seen, round_.Counts(chair), MJ_KIND_COUNT);
  auto add = [&](BYTE tile) {
    const BYTE i = TileToIndex(tile);
    if (i < MJ_KIND_COUNT && seen[i] < 4) ++seen[i];
  };
  for (WORD c = 0; c < kMjChairs; ++c) {
    for (BYTE k = 0; k < round_.DiscardCount(c); ++k) add(round_.Discards(c)[k]);
    for (BYTE m = 0; m < round_.MeldCount(c); ++m) {
      const tagMeldItem& meld = round_.Melds(c)[m];
      for (int k = 0; k < (meld.kind == MJ_ACT_GANG ? 4 : 3); ++k) add(meld.tiles[k]);
    }
  }
}

BYTE CMjGame::RobotAnswer(WORD chair) const {
  const BYTE bits = offers_[chair];
  // Takes the strongest offer first, and ci before a plain win because it counts double by
  // default.
  if (bits & MJ_ACT_CI) return MJ_ACT_CI;
  if (bits & MJ_ACT_HU) return MJ_ACT_HU;
  if (bits & MJ_ACT_GANG) return MJ_ACT_GANG;
  if (bits & MJ_ACT_PENG) return MJ_ACT_PENG;
  if (bits & MJ_ACT_CHI_ANY)
    return HelpfulChow(round_.Counts(chair), round_.MeldCount(chair), bits & MJ_ACT_CHI_ANY, offerTile_);
  return 0;
}

// The tile the hand needs least: a lone honour, then a suit tile with the fewest neighbours; a
// listening hand keeps its wait (its drawn tile when that does).
BYTE CMjGame::RobotDiscard(WORD chair) const {
  const BYTE* counts = round_.Counts(chair);
  const BYTE drawn = round_.Drawn(chair);
  const bool waiting = listen_[chair] != 0 || listenPending_[chair] != 0;
  if (waiting && drawn != 0 && round_.KeepsWait(chair, drawn)) return drawn;
  // The lowest score is thrown away: 10 for each copy, 4 for each copy of a direct neighbour, 2
  // for each copy two steps off, and 1 for being a suit tile. A lone honour scores 10, a lone suit
  // tile 11, and one with a single direct neighbour 15, so the honour goes first.
  int bestScore = 1 << 30;
  BYTE best = 0;
  for (int i = 0; i < MJ_KIND_COUNT; ++i) {
    if (counts[i] == 0) continue;
    const BYTE tile = TileFromIndex(BYTE(i));
    if (waiting && !round_.KeepsWait(chair, tile)) continue;
    int score = counts[i] * 10;
    if (!IsHonourIndex(i)) {
      const int v = i % 9;
      for (int d = -2; d <= 2; ++d) {
        // Keeps the neighbours within one suit: without it, a 1 would count the 8 and 9 of the
        // suit before it.
        if (d == 0 || v + d < 0 || v + d > 8) continue;
        score += counts[i + d] * (d == -1 || d == 1 ? 4 : 2);
      }
      score += 1;
    }
    // On equal scores the later kind is taken.
    if (score <= bestScore) {
      bestScore = score;
      best = tile;
    }
  }
  return best;
}

void CMjGame::OnSeatChanged(WORD chair) {
  if (!playing_) return;
  if (!IsRobot(chair)) {
    // A player took the chair: its turn runs on the player's clock now.
    if (!claims_ && chair == current_) ArmTurn();
    return;
  }
  // The automatic player takes over a chair its player left.
  if (trustee_[chair]) {
    trustee_[chair] = 0;
    SendTrustee(chair);
  }
  if (claims_ && offers_[chair] != 0 && !answers_[chair].given) {
    answers_[chair] = {true, RobotAnswer(chair)};
    // If another chair still has to answer, the window runs on as it was. Otherwise it is set to
    // close after the thinking time, and OnTimer resolves the claims.
    for (WORD c = 0; c < kMjChairs; ++c)
      if (offers_[c] != 0 && !answers_[c].given) return;
    table_.SetTimer(kTimerAct, options_.thinkMs);
    return;
  }
  // Starts the clock again, now with the thinking time in place of the player's turn time.
  if (!claims_ && chair == current_) ArmTurn();
}

}  // namespace peer
