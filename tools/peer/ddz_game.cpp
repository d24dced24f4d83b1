/*
 * Runs the server side of a three-chair card game, from the deal through calling, snatching,
 * showing, doubling and play to the scores. Client requests enter through OnGameMessage and
 * expired clocks through OnTimer, and both end in the same step methods, so robots and late
 * players follow the rules that clients do. `stage_`, `phase_` and `current_` decide what is
 * accepted. A step normally changes the state, sends its event and then arms the next timer. Scene
 * rebuilds the picture for one viewer from that same state. StartGame has to come first, because
 * the later steps rely on what Deal resets.
 */
#include "tools/peer/ddz_game.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "tools/peer/ddz_robot.h"

namespace peer {

using namespace dove;

namespace {

constexpr unsigned kCallClockMs = 30000;
constexpr unsigned kShortClockMs = 10000;
constexpr unsigned kPlayClockMs = 30000;
constexpr BYTE kMultipleBright = 8;
constexpr BYTE kMultipleDealing = 4;
constexpr BYTE kMultipleShown = 2;
constexpr BYTE kShowBright = 0;
constexpr BYTE kShowDealing = 1;
constexpr BYTE kShowAfterDeal = 2;

// Copies the record's memory as it is laid out, so `T` must be a plain record without pointers or
// owned data.
template <class T>
std::vector<BYTE> Bytes(const T& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(p, p + sizeof(T));
}

bool IsBombType(BYTE type) { return type == DDZ_PLAY_BOMB || type == DDZ_PLAY_ROCKET; }

}  // namespace

bool IsDdzHostileMode(const std::string& mode) {
  static const char* const kModes[] = {"ddz-short-deal", "ddz-bad-chair", "ddz-play-count",
                                       "ddz-end-counts", "ddz-wrong-scene", "ddz-phantom-play"};
  return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes);
}

// The generator state depends on the seed alone, so equal seeds give the same run of deals and
// first bidders.
CDdzGame::CDdzGame(CGameTable& table, const tagDdzOptions& options)
    : table_(table), options_(options), rng_(options.seed * 2654435761u + 0x9E3779B9u) {}

BYTE CDdzGame::GameStatus() const {
  switch (stage_) {
    case enStage::Bidding: return DDZ_STATUS_BIDDING;
    case enStage::Doubling: return DDZ_STATUS_DOUBLING;
    case enStage::Playing: return DDZ_STATUS_PLAYING;
    default: return DDZ_STATUS_FREE;
  }
}

// The order is that of Deal: the hands of chairs 0, 1 and 2, then the back cards. A deck that
// fails a check is ignored and an earlier fixed deal stays in force. The deck serves one deal
// only, since Deal clears `fixedDeal_`.
void CDdzGame::SetNextDeal(const BYTE (&cards)[54]) {
  if (!CGameRules::IsValidSet(cards, 20) || !CGameRules::IsValidSet(cards + 20, 20) ||
      !CGameRules::IsValidSet(cards + 40, 14))
    return;
  // Distinct across the whole deck: 54 valid cards with none twice are the deck.
  unsigned long long seen = 0;
  for (BYTE card : cards) {
    // Each card gets its own bit: suit times 13 plus face minus 1 fills 0 to 51, and the jokers
    // take 52 and 53 by their low bit. Card 0x23 lands on 2 * 13 + 3 - 1 = 28.
    const unsigned bit = cards::IsJoker(card) ? 52u + (card & 1u) : (card >> 4) * 13u + cards::CardFace(card) - 1u;
    if (seen & (1ull << bit)) return;
    seen |= 1ull << bit;
  }
  std::memcpy(nextDeal_, cards, sizeof(nextDeal_));
  fixedDeal_ = true;
}

void CDdzGame::Shuffle(BYTE (&deck)[54]) {
  // Our own generator and Fisher-Yates, so a seed deals the same cards with every library.
  for (int i = 53; i > 0; --i) {
    // The low bits of such a generator repeat quickly, so the lowest eight are shifted away before
    // the remainder is taken.
    rng_ = rng_ * 1664525u + 1013904223u;
    const int j = int((rng_ >> 8) % unsigned(i + 1));
    std::swap(deck[i], deck[j]);
  }
}

// ---- visibility ----

bool CDdzGame::Sees(const tagTableViewer& v, WORD chair) const { return v.chair == chair; }

// A hidden hand stays all zeros. The deal event opens another chair's hand only for a bright
// start, while a scene opens every chair that has shown by then. A watcher sees the hand of the
// chair it watches.
void CDdzGame::VisibleHands(const tagTableViewer& v, BYTE (&out)[3][DDZ_MAX_CARDS], bool scene) const {
  std::memset(out, 0, sizeof(out));
  for (WORD c = 0; c < kChairs; ++c) {
    const bool shown = shown_[c] && (scene || showPhase_[c] == kShowBright);
    if (Sees(v, c) || shown) std::memcpy(out[c], hands_[c], counts_[c]);
  }
}

// ---- the deal ----

void CDdzGame::StartGame() {
  // No chair here makes Deal draw the first bidder at random. The redeal timer calls Deal
  // directly, so there the bid moves on instead.
  firstBidder_ = kNoChair;
  Deal();
}

void CDdzGame::Deal() {
  BYTE deck[54];
  int at = 0;
  for (BYTE suit = 0; suit <= 0x30; suit = BYTE(suit + 0x10))
    for (BYTE face = 1; face <= 13; ++face) deck[at++] = BYTE(suit | face);
  deck[at++] = cards::CARD_SMALL_JOKER;
  deck[at++] = cards::CARD_BIG_JOKER;
  if (fixedDeal_) {
    std::memcpy(deck, nextDeal_, sizeof(deck));
    fixedDeal_ = false;
  } else {
    Shuffle(deck);
  }
  // Cleared whole because a dealt hand is shorter than its row, and the slots behind it must read
  // as no card.
  std::memset(hands_, 0, sizeof(hands_));
  for (WORD c = 0; c < kChairs; ++c) {
    std::memcpy(hands_[c], deck + c * DDZ_DEALT_CARDS, DDZ_DEALT_CARDS);
    counts_[c] = DDZ_DEALT_CARDS;
    rules_.SortHand(hands_[c], counts_[c], false);
  }
  std::memcpy(back_, deck + 3 * DDZ_DEALT_CARDS, DDZ_BACK_CARDS);
  rules_.SortHand(back_, DDZ_BACK_CARDS, false);

  stage_ = enStage::Bidding;
  phase_ = DDZ_PHASE_CALL;
  std::memset(plays_, 0, sizeof(plays_));
  std::memset(answers_, 0, sizeof(answers_));
  std::memset(declined_, 0, sizeof(declined_));
  std::memset(callAsked_, 0, sizeof(callAsked_));
  snatchQueue_.clear();
  callerAgain_ = snatched_ = false;
  caller_ = banker_ = kNoChair;
  bankLevel_ = highestBid_ = 0;
  bidStarted_ = false;
  multiple_ = 0;
  for (WORD c = 0; c < kChairs; ++c) {
    // A bright start counts as shown and already answered, so that chair is not asked again in the
    // show phase. One such chair is enough to set the multiple to 8.
    shown_[c] = showAnswered_[c] = brightStart_[c];
    showPhase_[c] = kShowBright;
    if (brightStart_[c]) multiple_ = kMultipleBright;
  }
  std::memset(doubles_, 0, sizeof(doubles_));
  std::memset(doubleAnswered_, 0, sizeof(doubleAnswered_));
  tableChair_ = kNoChair;
  tableCount_ = 0;
  bombMultiple_ = 1;
  phantomSent_ = false;
  // The first deal of a game picks the first bidder; a deal again after nobody called moves on.
  if (firstBidder_ >= kChairs) {
    rng_ = rng_ * 1664525u + 1013904223u;
    firstBidder_ = WORD((rng_ >> 8) % kChairs);
  } else {
    // The chair after the last first bidder opens, with chair 2 followed by chair 0.
    firstBidder_ = WORD((firstBidder_ + 1) % kChairs);
  }
  current_ = firstBidder_;
  ++deals_;

  // The body is built for each viewer because the visible hands differ.
  table_.SendGame(DDZ_EVT_DEAL, [&](const tagTableViewer& v) {
    tagDdzDeal deal = {};
    deal.wFirstBidder = firstBidder_;
    BYTE visible[3][DDZ_MAX_CARDS];
    VisibleHands(v, visible, false);
    std::memcpy(deal.cbCards, visible, sizeof(visible));
    std::memcpy(deal.cbShown, shown_, sizeof(deal.cbShown));
    std::vector<BYTE> body = Bytes(deal);
    if (Hostile("ddz-short-deal")) body.pop_back();
    return body;
  });
  // The first bidder's turn comes once the clients' deal animation is over.
  ArmTurn(options_.dealMs);
}

// ---- bidding ----

void CDdzGame::SendBid(WORD chair, WORD next, BYTE answer, BYTE answerPhase, BYTE nextPhase) {
  tagDdzBid bid = {};
  bid.wChair = chair;
  // `kChairs` is the first number that is no chair.
  bid.wNextChair = Hostile("ddz-bad-chair") ? WORD(kChairs) : next;
  bid.cbAnswer = answer;
  bid.cbBankLevel = bankLevel_;
  bid.cbPhase = answerPhase;
  bid.cbNextPhase = nextPhase;
  std::memcpy(bid.cbFlags, showAnswered_, sizeof(bid.cbFlags));
  table_.SendGameAll(DDZ_EVT_BID, &bid, sizeof(bid));
  AnnounceShown();
}

// Every bid event clears the clients' shown marks: the shown chairs are told again.
void CDdzGame::AnnounceShown() {
  for (WORD c = 0; c < kChairs; ++c) {
    if (!shown_[c]) continue;
    // Bright starts are repeated with the show-cards event, later shows with the snatch result
    // that carries their multiple and phase.
    if (showPhase_[c] == kShowBright) {
      const tagDdzShowCards show = {c, 1, 0};
      table_.SendGameAll(DDZ_EVT_SHOW_CARDS, &show, sizeof(show));
    } else {
      const bool dealing = showPhase_[c] == kShowDealing;
      const tagDdzSnatchResult result = {c, dealing ? DDZ_ANSWER_SHOW_DEALING : DDZ_ANSWER_SHOW, multiple_,
                                         dealing ? DDZ_PHASE_CALL : DDZ_PHASE_BRIGHT, 0};
      table_.SendGameAll(DDZ_EVT_SNATCH_RESULT, &result, sizeof(result));
    }
  }
}

bool CDdzGame::OnBid(WORD chair, BYTE answer) {
  // Comparing with `current_` also turns away every answer while a redeal is pending, since no
  // chair is current then. The phase test relies on the show phase being numbered above the snatch
  // phase.
  if (stage_ != enStage::Bidding || chair != current_ || phase_ > DDZ_PHASE_SNATCH) return false;
  if (phase_ == DDZ_PHASE_CALL) {
    if (answer != DDZ_ANSWER_CALL && answer != DDZ_ANSWER_NO) return false;
    table_.KillTimer(kTimerTurn);
    bidStarted_ = true;
    callAsked_[chair] = true;
    answers_[chair] = answer;
    if (answer == DDZ_ANSWER_CALL) {
      caller_ = banker_ = chair;
      bankLevel_ = 1;
      highestBid_ = DDZ_ANSWER_CALL;
      // The others are asked in seat order after the caller, leaving out those who declined to
      // call. If chair 0 declines and chair 1 calls, only chair 2 is queued. If 0 and 1 decline
      // and 2 calls, the queue is empty and the show phase follows at once.
      for (WORD k = 1; k < kChairs; ++k) {
        const WORD other = WORD((chair + k) % kChairs);
        if (!declined_[other]) snatchQueue_.push_back(other);
      }
      if (snatchQueue_.empty()) {
        BeginShow(chair, answer, DDZ_PHASE_CALL);
        return true;
      }
      phase_ = DDZ_PHASE_SNATCH;
      // The call answers must not appear as snatch answers in a scene sent from now on.
      std::memset(answers_, 0, sizeof(answers_));
      current_ = snatchQueue_.front();
      SendBid(chair, current_, answer, DDZ_PHASE_CALL, DDZ_PHASE_SNATCH);
      ArmTurn();
      return true;
    }
    declined_[chair] = true;
    const WORD next = WORD((chair + 1) % kChairs);
    // Coming round to the first bidder means that all three have declined. The stage stays at
    // bidding, which the redeal timer checks before it deals.
    if (next == firstBidder_) {
      // Nobody called: the cards are dealt again.
      current_ = kNoChair;
      SendBid(chair, kNoChair, answer, DDZ_PHASE_CALL, DDZ_PHASE_CALL);
      table_.SetTimer(kTimerRedeal, options_.redealMs);
      return true;
    }
    current_ = next;
    SendBid(chair, next, answer, DDZ_PHASE_CALL, DDZ_PHASE_CALL);
    ArmTurn();
    return true;
  }
  // Snatch.
  if (answer != DDZ_ANSWER_SNATCH && answer != DDZ_ANSWER_NO) return false;
  table_.KillTimer(kTimerTurn);
  answers_[chair] = answer;
  if (answer == DDZ_ANSWER_SNATCH) {
    // Each snatch moves the bank and raises the level by one, up to 100.
    banker_ = chair;
    if (bankLevel_ < 100) ++bankLevel_;
    snatched_ = true;
  }
  // The front of the queue is the chair that has just answered, because `current_` is taken from
  // it throughout this phase.
  if (!snatchQueue_.empty()) snatchQueue_.erase(snatchQueue_.begin());
  if (!snatchQueue_.empty()) {
    current_ = snatchQueue_.front();
    SendBid(chair, current_, answer, DDZ_PHASE_SNATCH, DDZ_PHASE_SNATCH);
    ArmTurn();
    return true;
  }
  // Happens once at most. If chair 0 calls, 1 snatches and 2 declines, chair 0 is asked again; a
  // snatch there gives it back the bank at level 3.
  if (snatched_ && !callerAgain_ && banker_ != caller_) {
    // The caller has the last word.
    callerAgain_ = true;
    snatchQueue_.push_back(caller_);
    current_ = caller_;
    SendBid(chair, current_, answer, DDZ_PHASE_SNATCH, DDZ_PHASE_SNATCH);
    ArmTurn();
    return true;
  }
  BeginShow(chair, answer, DDZ_PHASE_SNATCH);
  return true;
}

void CDdzGame::BeginShow(WORD chair, BYTE answer, BYTE answerPhase) {
  phase_ = DDZ_PHASE_BRIGHT;
  for (WORD c = 0; c < kChairs; ++c) answers_[c] = showAnswered_[c] ? DDZ_ANSWER_SHOW : 0;
  // The chairs answer at the same time here, so `current_` is no turn: it holds the lowest chair
  // still due, and no chair means that everybody has answered. If all three made a bright start,
  // doubling begins without a wait.
  current_ = kNoChair;
  for (WORD c = 0; c < kChairs && current_ == kNoChair; ++c)
    if (!showAnswered_[c]) current_ = c;
  SendBid(chair, kNoChair, answer, answerPhase, DDZ_PHASE_BRIGHT);
  if (current_ == kNoChair) {
    BeginDoubling();
    return;
  }
  ArmConcurrent(kShortClockMs);
}

bool CDdzGame::OnBidAnswer(WORD chair, BYTE answer) {
  if (stage_ != enStage::Bidding || chair >= kChairs || showAnswered_[chair]) return false;
  if (answer == DDZ_ANSWER_SHOW_DEALING) {
    // Only while the deal runs: before anybody has answered.
    if (phase_ != DDZ_PHASE_CALL || bidStarted_) return false;
    shown_[chair] = showAnswered_[chair] = 1;
    showPhase_[chair] = kShowDealing;
    // The larger value wins, so a dealing show raises 0 to 4 but leaves a bright start's 8 alone.
    // The first bidder's running clock is not touched.
    multiple_ = std::max(multiple_, kMultipleDealing);
    const tagDdzSnatchResult result = {chair, answer, multiple_, DDZ_PHASE_CALL, 0};
    table_.SendGameAll(DDZ_EVT_SNATCH_RESULT, &result, sizeof(result));
    return true;
  }
  if (phase_ != DDZ_PHASE_BRIGHT || (answer != DDZ_ANSWER_SHOW && answer != DDZ_ANSWER_NO)) return false;
  Show(chair, answer);
  return true;
}

// The shown marks must be set before SendBid, which announces every shown chair itself. That is
// why only a refusal needs a result event of its own below.
void CDdzGame::Show(WORD chair, BYTE answer) {
  showAnswered_[chair] = 1;
  answers_[chair] = answer;
  if (answer == DDZ_ANSWER_SHOW) {
    shown_[chair] = 1;
    showPhase_[chair] = kShowAfterDeal;
    multiple_ = std::max(multiple_, kMultipleShown);
  }
  current_ = kNoChair;
  for (WORD c = 0; c < kChairs && current_ == kNoChair; ++c)
    if (!showAnswered_[c]) current_ = c;
  SendBid(chair, kNoChair, answer, DDZ_PHASE_BRIGHT, DDZ_PHASE_BRIGHT);
  if (answer == DDZ_ANSWER_NO) {
    const tagDdzSnatchResult result = {chair, answer, multiple_, DDZ_PHASE_BRIGHT, 0};
    table_.SendGameAll(DDZ_EVT_SNATCH_RESULT, &result, sizeof(result));
  }
  // The last answer ends the phase from inside this call, so callers must expect the stage to have
  // changed.
  if (current_ == kNoChair) BeginDoubling();
}

// ---- doubling ----

void CDdzGame::BeginDoubling() {
  // The show phase's timers are stopped before the stage changes, and ArmConcurrent starts a fresh
  // pair for doubling.
  table_.KillTimer(kTimerRobots);
  table_.KillTimer(kTimerDeadline);
  stage_ = enStage::Doubling;
  current_ = banker_;
  // The banker still holds exactly the dealt number of cards, so the back cards go right behind
  // them. The count must be raised before sorting, or the new cards would be left out of the sort.
  std::memcpy(hands_[banker_] + counts_[banker_], back_, DDZ_BACK_CARDS);
  counts_[banker_] = DDZ_MAX_CARDS;
  rules_.SortHand(hands_[banker_], counts_[banker_], false);
  table_.SendGame(DDZ_EVT_BACK_CARDS, [&](const tagTableViewer& v) {
    tagDdzBackCards back = {};
    back.cbDoubleAllowed = v.watcher ? 0 : 1;
    std::memcpy(back.cbBackCards, back_, DDZ_BACK_CARDS);
    back.wBanker = banker_;
    back.cbBankLevel = bankLevel_;
    return Bytes(back);
  });
  ArmConcurrent(kShortClockMs);
}

bool CDdzGame::OnDouble(WORD chair, BYTE choice) {
  if (stage_ != enStage::Doubling || chair >= kChairs || doubleAnswered_[chair] || choice > 1) return false;
  doubleAnswered_[chair] = 1;
  doubles_[chair] = choice;
  // One more level doubles the score unit for all chairs in EndGame, not just for the chair that
  // chose it.
  if (choice && bankLevel_ < 100) ++bankLevel_;
  const tagDdzDoubleResult result = {chair, choice, bankLevel_};
  table_.SendGameAll(DDZ_EVT_DOUBLE_RESULT, &result, sizeof(result));
  if (doubleAnswered_[0] && doubleAnswered_[1] && doubleAnswered_[2]) BeginPlay();
  return true;
}

void CDdzGame::BeginPlay() {
  table_.KillTimer(kTimerRobots);
  table_.KillTimer(kTimerDeadline);
  stage_ = enStage::Playing;
  // The banker leads, and an empty table means that any valid combination may be played.
  current_ = banker_;
  tableCount_ = 0;
  tableChair_ = kNoChair;
  tagDdzGameStart start = {};
  start.wBanker = banker_;
  start.cbBankLevel = bankLevel_;
  start.wFirstPlayer = banker_;
  start.cbBankerShown = shown_[banker_];
  std::memcpy(start.cbShown, shown_, sizeof(start.cbShown));
  std::memcpy(start.cbBackCards, back_, DDZ_BACK_CARDS);
  table_.SendGameAll(DDZ_EVT_GAME_START, &start, sizeof(start));
  ArmTurn();
}

// ---- play ----

bool CDdzGame::OnPlay(WORD chair, const BYTE* body, WORD size) {
  const char* why = nullptr;
  BYTE n = size > 0 ? body[0] : 0;
  if (stage_ != enStage::Playing || chair != current_) {
    why = "还没有轮到你出牌";
  } else if (size < 2 || n == 0 || n > DDZ_MAX_CARDS || size != 1 + n) {
    why = "出牌数据不对";
  } else {
    const BYTE* cards = body + 1;
    BYTE hand[DDZ_MAX_CARDS];
    // The cards are removed from a copy, so a refused play leaves the real hand untouched.
    std::memcpy(hand, hands_[chair], DDZ_MAX_CARDS);
    if (!CGameRules::IsValidSet(cards, n) || n > counts_[chair] || !rules_.RemoveCards(cards, n, hand, counts_[chair]))
      why = "你没有这些牌";
    else if (rules_.ClassifyPlay(cards, n) == DDZ_PLAY_INVALID)
      why = "出牌不符合规则";
    else if (tableCount_ > 0 && !rules_.PlayBeats(tableCards_, cards, tableCount_, n))
      why = "你的牌压不过上家";
  }
  if (why != nullptr) {
    Refuse(chair, why);
    return false;
  }
  DoPlay(chair, body + 1, n);
  return true;
}

bool CDdzGame::OnPass(WORD chair, WORD size) {
  const char* why = nullptr;
  if (stage_ != enStage::Playing || chair != current_) why = "还没有轮到你出牌";
  else if (size != 0) why = "出牌数据不对";
  else if (tableCount_ == 0) why = "你必须出牌";
  if (why != nullptr) {
    Refuse(chair, why);
    return false;
  }
  DoPass(chair);
  return true;
}

// The client took the cards out of its hand already: the scene gives them back.
void CDdzGame::Refuse(WORD chair, const char* why) {
  const DWORD holder = table_.HolderOf(chair);
  // Holder 0 means there is no user at the chair to tell.
  if (holder == 0) return;
  table_.SendNotice(holder, why);
  if (stage_ != enStage::Free) table_.SendScene(holder);
}

// Carries out a play that is already known to be allowed, for clients and the automatic player
// alike. Hand, count and table cards must be updated before the search for an answer below, which
// works on them.
void CDdzGame::DoPlay(WORD chair, const BYTE* played, BYTE n) {
  table_.KillTimer(kTimerTurn);
  BYTE cards[DDZ_MAX_CARDS];
  std::memcpy(cards, played, n);
  rules_.SortHand(cards, n, false);
  rules_.RemoveCards(cards, n, hands_[chair], counts_[chair]);
  counts_[chair] = BYTE(counts_[chair] - n);
  // Clears the freed slots so that no played card remains behind the hand.
  std::memset(hands_[chair] + counts_[chair], 0, DDZ_MAX_CARDS - counts_[chair]);
  ++plays_[chair];
  const BYTE type = rules_.ClassifyPlay(cards, n);
  // The limit keeps the value within a WORD: 0x4000 may still become 0x8000, after which further
  // bombs add nothing.
  if (IsBombType(type) && bombMultiple_ <= 0x4000) bombMultiple_ = WORD(bombMultiple_ * 2);
  std::memcpy(tableCards_, cards, n);
  tableCount_ = n;
  tableChair_ = chair;

  WORD next = WORD((chair + 1) % kChairs);
  // No next chair tells the clients that the game is decided. The play itself is still sent before
  // EndGame sends the result.
  if (counts_[chair] == 0) {
    next = kNoChair;
  } else {
    bool beatable = type != DDZ_PLAY_ROCKET;
    if (beatable) {
      beatable = false;
      // If neither other chair has any answer, the player keeps the turn without two passes being
      // asked for. A rocket skips the search, as nothing beats it.
      for (WORD k = 1; k < kChairs; ++k) {
        const WORD other = WORD((chair + k) % kChairs);
        tagSuggestion s;
        if (rules_.SuggestPlay(hands_[other], counts_[other], tableCards_, tableCount_, s) && s.count > 0)
          beatable = true;
      }
    }
    if (!beatable) next = chair;
  }
  current_ = next;
  std::vector<BYTE> body(sizeof(tagDdzPlayHead) + n);
  tagDdzPlayHead head = {n, 0, next, chair};
  if (Hostile("ddz-play-count")) head.cbCount = BYTE(n + 1);
  std::memcpy(body.data(), &head, sizeof(head));
  std::memcpy(body.data() + sizeof(head), cards, n);
  table_.SendGameAll(DDZ_EVT_PLAY, body.data(), WORD(body.size()));
  // `body` has been sent by now, so the clients see the last cards before the scores.
  if (next == kNoChair) {
    EndGame();
    return;
  }
  if (next == chair) {
    // Nobody beats it: the same chair leads once the clients' pause is over.
    tableCount_ = 0;
    ArmTurn(options_.pauseMs);
    return;
  }
  ArmTurn();
}

void CDdzGame::DoPass(WORD chair) {
  table_.KillTimer(kTimerTurn);
  const WORD next = WORD((chair + 1) % kChairs);
  // The turn returning to the chair that last played means both others have passed. If chair 0
  // plays, the pass of 1 leads to 2, and the pass of 2 leads to 0 and clears the table.
  const bool cleared = next == tableChair_;
  if (cleared) tableCount_ = 0;
  current_ = next;
  const tagDdzPass pass = {BYTE(cleared ? 1 : 0), 0, chair, next};
  table_.SendGameAll(DDZ_EVT_PASS, &pass, sizeof(pass));
  ArmTurn();
}

void CDdzGame::EndGame() {
  for (unsigned id : {kTimerTurn, kTimerRobots, kTimerDeadline, kTimerRedeal}) table_.KillTimer(id);
  // A game ends only on an empty hand, so a banker with cards left has lost.
  const bool bankerWon = counts_[banker_] == 0;
  bool spring = false;
  if (bankerWon) {
    // The unit is doubled when the banker wins before either opponent has played a card, or loses
    // having made only its opening play.
    spring = true;
    for (WORD c = 0; c < kChairs; ++c)
      if (c != banker_ && plays_[c] != 0) spring = false;
  } else {
    spring = plays_[banker_] == 1;
  }
  // In 64 bits, then held to what a score can carry.
  long long unit = options_.baseScore;
  // Level 1 leaves the base score as it is and each further level doubles it, so level 3 means
  // four times. Stopping at 2^40 leaves room for the later factors: 2^41 * 8 * 2^15 * 2 is 2^60.
  for (BYTE l = 1; l < bankLevel_ && unit < (1ll << 40); ++l) unit *= 2;
  unit *= std::max<BYTE>(multiple_, 1);
  unit *= bombMultiple_;
  if (spring) unit *= 2;
  // A quarter of the LONG range, so that the banker's double share still fits.
  const long long cap = std::numeric_limits<LONG>::max() / 4;
  unit = std::clamp(unit, -cap, cap);
  std::vector<LONG> scores(kChairs);
  for (WORD c = 0; c < kChairs; ++c) {
    // The banker stands against two and wins or loses twice the unit, so the scores add up to zero
    // before tax. Base 10 at level 2 with multiple 2 and no bomb gives a unit of 40: 80 for the
    // banker, 40 for each of the others.
    const long long s = c == banker_ ? 2 * unit : unit;
    const bool won = (c == banker_) == bankerWon;
    scores[c] = LONG(won ? s : -s);
  }
  LONG tax = 0;
  if (options_.taxed)
    for (LONG& s : scores)
      if (s > 0) {
        // Winners give up a twentieth, rounded down: 80 pays 4, and 19 pays nothing.
        const LONG t = s / 20;
        s -= t;
        tax += t;
      }

  tagDdzGameEnd end = {};
  end.lTax = tax;
  unsigned at = 0;
  for (WORD c = 0; c < kChairs; ++c) {
    end.lScores[c] = scores[c];
    end.cbCounts[c] = counts_[c];
    // The remaining hands are packed without gaps and the counts tell them apart. With counts 0, 5
    // and 3, chair 2's cards start at offset 5.
    std::memcpy(end.cbCards + at, hands_[c], counts_[c]);
    at += counts_[c];
  }
  if (Hostile("ddz-end-counts")) end.cbCounts[0] = DDZ_MAX_CARDS + 1;
  table_.SendGameAll(DDZ_EVT_GAME_END, &end, sizeof(end));

  // The state goes back to free before GameEnded is called, so whatever the table does there finds
  // a finished game. A bright start holds for one game and must be asked for again.
  stage_ = enStage::Free;
  current_ = kNoChair;
  std::memset(brightStart_, 0, sizeof(brightStart_));
  std::memset(shown_, 0, sizeof(shown_));
  std::memset(trustee_, 0, sizeof(trustee_));
  multiple_ = 0;
  ++games_;
  lastScores_ = scores;
  lastSpring_ = spring;
  table_.GameEnded(scores);
}

bool CDdzGame::OnTrustee(WORD chair, const BYTE* body, WORD size) {
  tagDdzTrustee req;
  if (size != sizeof(req)) return false;
  // Copied out of the body because the bytes need not be aligned for the record. The chair named
  // inside must be the sender's own.
  std::memcpy(&req, body, sizeof(req));
  if (req.wChair != chair || req.cbTrustee > 1) return false;
  trustee_[chair] = req.cbTrustee;
  const tagDdzTrustee event = {chair, req.cbTrustee, 0};
  table_.SendGameAll(DDZ_EVT_TRUSTEE, &event, sizeof(event));
  return true;
}

bool CDdzGame::OnGameMessage(WORD chair, WORD sub, const BYTE* body, WORD size) {
  if (chair >= kChairs) return false;
  switch (sub) {
    // The size is tested before `body[0]` is read, so an empty body is refused without touching
    // it.
    case DDZ_REQ_BID: return size == 1 && OnBid(chair, body[0]);
    case DDZ_REQ_PLAY: return OnPlay(chair, body, size);
    case DDZ_REQ_PASS: return OnPass(chair, size);
    case DDZ_REQ_TRUSTEE: return OnTrustee(chair, body, size);
    case DDZ_REQ_BRIGHT_START: {
      // A bright start is taken between games only and once per chair, since it has to be known
      // before the cards are dealt.
      if (size != 0 || stage_ != enStage::Free || table_.Playing() || brightStart_[chair]) return false;
      brightStart_[chair] = 1;
      const tagDdzShowCards show = {chair, 1, 0};
      table_.SendGameAll(DDZ_EVT_SHOW_CARDS, &show, sizeof(show));
      return true;
    }
    case DDZ_REQ_BID_ANSWER: return size == 1 && OnBidAnswer(chair, body[0]);
    case DDZ_REQ_DOUBLE: return size == 1 && OnDouble(chair, body[0]);
    default: return false;
  }
}

// ---- turns and the automatic player ----

void CDdzGame::ArmTurn(unsigned extraMs) {
  table_.KillTimer(kTimerTurn);
  if (current_ >= kChairs) return;
  unsigned clock = kPlayClockMs;
  if (stage_ == enStage::Bidding) clock = phase_ == DDZ_PHASE_CALL ? kCallClockMs : kShortClockMs;
  table_.SetTimer(kTimerTurn, extraMs + (IsRobot(current_) ? options_.thinkMs : clock + options_.graceMs));
  if (stage_ == enStage::Playing && !IsRobot(current_) && Hostile("ddz-phantom-play") && !phantomSent_)
    PhantomPlay(current_);
}

// Two timers run side by side where everybody answers at once: the first answers for the robots,
// the second for whoever is still silent at the deadline.
void CDdzGame::ArmConcurrent(unsigned clientClockMs) {
  table_.SetTimer(kTimerRobots, options_.thinkMs);
  table_.SetTimer(kTimerDeadline, clientClockMs + options_.graceMs);
}

void CDdzGame::OnTimer(unsigned id) {
  switch (id) {
    case kTimerTurn: RobotTurn(); break;
    case kTimerRobots: RobotAnswers(false); break;
    case kTimerDeadline: RobotAnswers(true); break;
    case kTimerRedeal:
      // The deal is repeated only if the bidding that asked for it is still the current stage.
      if (stage_ == enStage::Bidding) Deal();
      break;
    default: break;
  }
}

// The same timer serves a robot's thinking and a player's lateness. A late player counts as
// declining to call or snatch.
void CDdzGame::RobotTurn() {
  const WORD c = current_;
  if (c >= kChairs) return;
  const bool robot = IsRobot(c);
  if (stage_ == enStage::Bidding) {
    if (phase_ == DDZ_PHASE_CALL)
      OnBid(c, robot ? DdzRobotCall(hands_[c], counts_[c]) : DDZ_ANSWER_NO);
    else if (phase_ == DDZ_PHASE_SNATCH)
      OnBid(c, robot ? DdzRobotSnatch(hands_[c], counts_[c]) : DDZ_ANSWER_NO);
  } else if (stage_ == enStage::Playing) {
    AutomaticPlay(c);
  }
}

// The automatic answers of the phases everybody answers at once: the chairs nobody holds at
// their think time, every chair still due at the deadline.
void CDdzGame::RobotAnswers(bool everybody) {
  // The last answer moves the game on: only the phase this timer belongs to is answered.
  const bool showing = stage_ == enStage::Bidding && phase_ == DDZ_PHASE_BRIGHT;
  const bool doubling = stage_ == enStage::Doubling;
  for (WORD c = 0; c < kChairs; ++c) {
    const bool robot = IsRobot(c);
    if (!robot && !everybody) continue;
    // The stage is tested again for each chair because Show may have begun doubling during this
    // very loop. Without it, a chair would get an answer for a phase that is over.
    if (showing && stage_ == enStage::Bidding && !showAnswered_[c])
      Show(c, robot ? DdzRobotShow(hands_[c], counts_[c]) : DDZ_ANSWER_NO);
    else if (doubling && stage_ == enStage::Doubling && !doubleAnswered_[c])
      OnDouble(c, robot ? DdzRobotDouble(hands_[c], counts_[c]) : 0);
  }
}

void CDdzGame::AutomaticPlay(WORD chair) {
  tagSuggestion out = {};
  bool play;
  if (IsRobot(chair)) {
    // The cards on the table are a partner's when neither this chair nor their owner is the banker
    // and they are not this chair's own.
    const bool partner = tableCount_ > 0 && chair != banker_ && tableChair_ != banker_ && tableChair_ != chair;
    const tagDdzTableView view = {hands_[chair], counts_[chair], tableCards_, tableCount_, partner,
                                  tableChair_ < kChairs ? counts_[tableChair_] : BYTE(0)};
    play = DdzRobotPlay(rules_, view, out);
  } else {
    // A player out of time passes, or leads its lowest cards.
    play = tableCount_ == 0 && rules_.SuggestPlay(hands_[chair], counts_[chair], nullptr, 0, out) && out.count > 0;
  }
  if (!play && tableCount_ == 0) {
    // A lead is never a pass.
    out.count = 1;
    // Falls back to the card at the end of the hand, so a leading chair always plays something.
    out.cards[0] = hands_[chair][counts_[chair] - 1];
    play = true;
  }
  if (play)
    DoPlay(chair, out.cards, out.count);
  else
    DoPass(chair);
}

void CDdzGame::OnSeatChanged(WORD chair) {
  if (stage_ == enStage::Free) {
    // The wish belonged to the player who sat here, so it is withdrawn and the clients are told.
    if (brightStart_[chair]) {
      brightStart_[chair] = 0;
      const tagDdzShowCards show = {chair, 0, 0};
      table_.SendGameAll(DDZ_EVT_SHOW_CARDS, &show, sizeof(show));
    }
    return;
  }
  if (!IsRobot(chair)) return;
  // The automatic player takes over a chair its player left.
  trustee_[chair] = 0;
  // Rearmed only if a turn clock is running, which swaps the player's long clock for the robot's
  // think time.
  if (chair == current_ && table_.HasTimer(kTimerTurn)) ArmTurn();
  // The robots' timer may have fired before this chair became one, so it is set again and the
  // chair answers without waiting for the deadline.
  if (table_.HasTimer(kTimerRobots) || table_.HasTimer(kTimerDeadline)) table_.SetTimer(kTimerRobots, options_.thinkMs);
}

// Announces a play by the current chair of a card that the next chair holds. The hands and the
// turn stay as they were, so only the clients are misled, and `phantomSent_` limits it to one
// attempt per deal.
void CDdzGame::PhantomPlay(WORD chair) {
  phantomSent_ = true;
  const WORD other = WORD((chair + 1) % kChairs);
  if (counts_[other] == 0) return;
  std::vector<BYTE> body(sizeof(tagDdzPlayHead) + 1);
  const tagDdzPlayHead head = {1, 0, other, chair};
  std::memcpy(body.data(), &head, sizeof(head));
  body[sizeof(head)] = hands_[other][counts_[other] - 1];
  table_.SendGameAll(DDZ_EVT_PLAY, body.data(), WORD(body.size()));
}

// ---- scenes ----

std::vector<BYTE> CDdzGame::Scene(const tagTableViewer& v) const {
  std::vector<BYTE> body;
  BYTE visible[3][DDZ_MAX_CARDS];
  VisibleHands(v, visible, true);
  switch (stage_) {
    case enStage::Free: {
      tagDdzSceneFree s = {};
      s.lBaseScore = options_.baseScore;
      std::memcpy(s.cbShown, brightStart_, sizeof(s.cbShown));
      body = Bytes(s);
      break;
    }
    case enStage::Bidding: {
      tagDdzSceneBidding s = {};
      s.cbHighestBid = highestBid_;
      s.lBaseScore = options_.baseScore;
      // No chair is current while a redeal is pending, so the first bidder stands in and the field
      // always names a real chair.
      s.wCurrentChair = current_ < kChairs ? current_ : firstBidder_;
      std::memcpy(s.cbAnswers, answers_, sizeof(s.cbAnswers));
      std::memcpy(s.cbCards, visible, sizeof(s.cbCards));
      std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
      s.cbPhase = phase_;
      s.cbMultiple = multiple_;
      std::memcpy(s.cbShown, shown_, sizeof(s.cbShown));
      body = Bytes(s);
      break;
    }
    case enStage::Doubling: {
      tagDdzSceneDoubling s = {};
      s.wBanker = banker_;
      s.lBaseScore = options_.baseScore;
      s.cbBankLevel = bankLevel_;
      std::memcpy(s.cbBackCards, back_, DDZ_BACK_CARDS);
      std::memcpy(s.cbCards, visible, sizeof(s.cbCards));
      std::memcpy(s.cbCounts, counts_, sizeof(s.cbCounts));
      std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
      // Only a seated player who has not yet answered is offered the choice; watchers are not.
      s.cbDoubleAllowed = !v.watcher && v.chair < kChairs && !doubleAnswered_[v.chair] ? 1 : 0;
      std::memcpy(s.cbDoubles, doubles_, sizeof(s.cbDoubles));
      std::memcpy(s.cbShown, shown_, sizeof(s.cbShown));
      body = Bytes(s);
      break;
    }
    case enStage::Playing: {
      tagDdzScenePlaying s = {};
      s.wBanker = banker_;
      s.wBombMultiple = bombMultiple_;
      s.lBaseScore = options_.baseScore;
      s.cbBankLevel = bankLevel_;
      // Before the first play there is no table chair, and the banker, who leads, is named
      // instead.
      s.wTableChair = tableChair_ < kChairs ? tableChair_ : banker_;
      s.wCurrentPlayer = current_ < kChairs ? current_ : banker_;
      std::memcpy(s.cbBackCards, back_, DDZ_BACK_CARDS);
      std::memcpy(s.cbCards, visible, sizeof(s.cbCards));
      std::memcpy(s.cbCounts, counts_, sizeof(s.cbCounts));
      s.cbTableCount = tableCount_;
      // Just the cards on the table are copied. After a cleared round the count is 0 and the field
      // stays zero.
      std::memcpy(s.cbTableCards, tableCards_, tableCount_);
      std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
      s.cbMultiple = multiple_;
      std::memcpy(s.cbShown, shown_, sizeof(s.cbShown));
      body = Bytes(s);
      break;
    }
  }
  // A bidding scene takes the size of the doubling record and the other stages take that of the
  // bidding record, cut off or filled up with zeros.
  if (Hostile("ddz-wrong-scene"))
    body.resize(stage_ == enStage::Bidding ? sizeof(tagDdzSceneDoubling) : sizeof(tagDdzSceneBidding));
  return body;
}

}  // namespace peer
