// The peer's Doudizhu server on one table, without sockets: whole games between automatic
// players, every bidding path, showing the cards, doubling, refused plays, bombs and spring,
// the scenes of every status, the table's frame messages and the hostile modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "cards/dove/game/dove_protocol.h"
#include "tools/peer/tests/ddz_table_harness.h"

namespace {

using namespace peer_testing;
using namespace dove;
using Cards = std::vector<BYTE>;
using Stage = peer::CDdzGame::enStage;

// A user id outside the seated ids 1, 2 and 3, so the watcher's inbox in the host stays apart from
// the players' inboxes.
constexpr DWORD kWatcher = 900;

// ---- a referee over one user's messages ---------------------------------------------------------

// Reads what a user of the table received, game after game, and checks every event against the
// rules as a client would see them: records whole, plays in turn, legal and beating the table,
// no card played twice, counts that add up, and scores as the peer's formula says.
class CReferee {
 public:
  // The chair is the one whose hand the reader receives open. For a player that is its own chair,
  // for a watcher the watched one; a wrong chair here makes the hidden card checks on every deal
  // fail.
  explicit CReferee(WORD chair) : chair_(chair) {}

  // The position in at_ outlives the call, so a second call with the same inbox, grown meanwhile,
  // continues after the last message read. Messages whose main id is not 100, such as the frame's
  // scenes and notices, are stepped over.
  void Read(const std::vector<tagHostMessage>& messages) {
    for (; at_ < messages.size(); ++at_) {
      const tagHostMessage& m = messages[at_];
      if (m.main == 100) OnGame(m.sub, m.body);
    }
  }

  // These counters add up over every message read and are not reset between games, so a test
  // compares them with the totals of its whole run. A second deal of one game counts in both deals
  // and redeals.
  int games = 0;
  int deals = 0;
  int plays = 0;
  int bombs = 0;
  int springs = 0;
  int redeals = 0;
  int snatches = 0;
  int shows = 0;
  int doubles = 0;
  std::vector<std::vector<LONG>> scores;

 private:
  // Replays one event against the state the earlier events left, so the messages have to come in
  // the order they were received. An ASSERT leaves only this function: a record that fails its
  // check is dropped with the state untouched, and Read goes on with the next message.
  void OnGame(WORD sub, const std::vector<BYTE>& b) {
    const WORD size = WORD(b.size());
    switch (sub) {
      case DDZ_EVT_DEAL: {
        tagDdzDeal deal;
        ASSERT_TRUE(CheckDeal(b.data(), size, deal));
        ++deals;
        // The flag is still set here only if no game start came since the previous deal, which
        // means that nobody called. Deal, three refusals, deal gives two deals and one redeal.
        if (inBidding_) ++redeals;
        inBidding_ = true;
        for (WORD c = 0; c < 3; ++c) {
          const bool mine = c == chair_;
          // A card byte of 0 stands for a hidden card. Hence an open hand has no zeros among its
          // 17 cards and a hidden one has 17; a partly hidden hand fails either way.
          const int hidden = int(std::count(deal.cbCards[c], deal.cbCards[c] + 17, 0));
          if (mine || deal.cbShown[c]) {
            EXPECT_EQ(hidden, 0) << "chair " << c;
          } else {
            EXPECT_EQ(hidden, 17) << "another chair's hand is hidden";
          }
        }
        // Everything that belongs to one game starts again with the deal, also on a redeal.
        // Without clearing seen_, the cards of the previous game would be reported as played
        // twice.
        std::fill(std::begin(counts_), std::end(counts_), BYTE(17));
        std::fill(std::begin(playsBy_), std::end(playsBy_), 0);
        seen_.clear();
        multiple_ = 0;
        bombMultiple_ = 1;
        tableCount_ = 0;
        // A chair that asked for a bright start is marked in the deal itself. The show event it
        // caused came before the deal, and the reset above has just dropped what that event set,
        // so the 8 has to be taken from here.
        for (BYTE s : deal.cbShown)
          if (s) multiple_ = 8;
        break;
      }
      case DDZ_EVT_BID: {
        tagDdzBid bid;
        ASSERT_TRUE(CheckBid(b.data(), size, bid));
        snatches += bid.cbPhase == DDZ_PHASE_SNATCH && bid.cbAnswer == DDZ_ANSWER_SNATCH;
        shows += bid.cbPhase == DDZ_PHASE_BRIGHT && bid.cbAnswer == DDZ_ANSWER_SHOW;
        break;
      }
      case DDZ_EVT_SNATCH_RESULT: {
        tagDdzSnatchResult r;
        ASSERT_TRUE(CheckSnatchResult(b.data(), size, r));
        // The multiple only rises within a game: a chair that shows late for a smaller multiple
        // does not lower what an earlier show reached.
        multiple_ = std::max(multiple_, r.cbMultiple);
        break;
      }
      case DDZ_EVT_SHOW_CARDS: {
        tagDdzShowCards r;
        ASSERT_TRUE(CheckShowCards(b.data(), size, r));
        if (r.cbShown) multiple_ = std::max<BYTE>(multiple_, 8);
        break;
      }
      case DDZ_EVT_BACK_CARDS: {
        tagDdzBackCards r;
        ASSERT_TRUE(CheckBackCards(b.data(), size, r));
        // The banker takes the three back cards on top of its 17. This has to be counted before
        // the first play, or the banker's final count would be three short.
        counts_[r.wBanker] = 20;
        break;
      }
      case DDZ_EVT_DOUBLE_RESULT: {
        tagDdzDoubleResult r;
        ASSERT_TRUE(CheckDoubleResult(b.data(), size, r));
        // The choice is 1 for a double and 0 for none, so the sum counts the chairs that doubled.
        doubles += r.cbChoice;
        break;
      }
      case DDZ_EVT_GAME_START: {
        tagDdzGameStart r;
        ASSERT_TRUE(CheckGameStart(b.data(), size, r));
        // Ends the bidding, so the next deal counts as a new game and not as a redeal. The banker
        // and level kept here are needed at the game's end to recompute the scores.
        inBidding_ = false;
        banker_ = r.wBanker;
        level_ = r.cbBankLevel;
        current_ = r.wFirstPlayer;
        EXPECT_EQ(current_, banker_) << "the banker leads";
        break;
      }
      case DDZ_EVT_PLAY: {
        tagDdzPlayEvent r;
        ASSERT_TRUE(CheckPlay(b.data(), size, r));
        const WORD c = r.head.wPlayChair;
        // The turn is the one the previous event announced, so this checks two messages of the
        // server against each other and not just the play by itself.
        EXPECT_EQ(c, current_) << "a play out of turn";
        const BYTE n = r.head.cbCount;
        const BYTE type = rules_.ClassifyPlay(r.cbCards, n);
        EXPECT_NE(type, DDZ_PLAY_INVALID);
        // On an empty table the player leads and any valid play type will do; beating is asked for
        // only when there is something on the table.
        if (tableCount_ > 0) EXPECT_TRUE(rules_.PlayBeats(table_, r.cbCards, tableCount_, n));
        // insert reports false for a card already in the set, which catches a card played twice by
        // one chair as well as one played by two chairs.
        for (BYTE i = 0; i < n; ++i) EXPECT_TRUE(seen_.insert(r.cbCards[i]).second) << "a card played twice";
        // Has to come before the subtraction, as the count is an unsigned byte and would wrap
        // round. It also keeps the copy into table_ in bounds, since no count is above 20.
        ASSERT_LE(n, counts_[c]);
        counts_[c] = BYTE(counts_[c] - n);
        ++playsBy_[c];
        ++plays;
        if (type == DDZ_PLAY_BOMB || type == DDZ_PLAY_ROCKET) {
          ++bombs;
          // A rocket counts like a bomb, and it makes no difference who plays it: three of them in
          // a game give 2 x 2 x 2 = 8.
          bombMultiple_ *= 2;
        }
        std::memcpy(table_, r.cbCards, n);
        tableCount_ = n;
        current_ = r.head.wCurrentPlayer;
        if (current_ == c) tableCount_ = 0;  // nobody beats it: the same chair leads
        // The play that empties a hand ends the game, so the server must name nobody as the next
        // player.
        if (counts_[c] == 0) EXPECT_EQ(current_, DDZ_NO_CHAIR);
        break;
      }
      case DDZ_EVT_PASS: {
        tagDdzPass r;
        ASSERT_TRUE(CheckPass(b.data(), size, r));
        EXPECT_EQ(r.wPassChair, current_);
        // Passing needs cards on the table to pass on. After a cleared table tableCount_ is 0, so
        // a pass by the chair that has to lead is caught here.
        EXPECT_GT(tableCount_, 0) << "a leader passed";
        EXPECT_EQ(r.wCurrentPlayer, (r.wPassChair + 1) % 3);
        current_ = r.wCurrentPlayer;
        // The server says when the passes have come round. From then on the next play is judged as
        // a lead and need not beat the old cards.
        if (r.cbTableCleared) tableCount_ = 0;
        break;
      }
      case DDZ_EVT_GAME_END: {
        tagDdzEndEvent r;
        ASSERT_TRUE(CheckGameEnd(b.data(), size, r));
        ++games;
        int empty = 0;
        for (WORD c = 0; c < 3; ++c) {
          EXPECT_EQ(r.record.cbCounts[c], counts_[c]) << "chair " << c;
          // Counts the chairs without cards. A game ends with the first empty hand, so the sum has
          // to be exactly 1.
          empty += counts_[c] == 0;
          for (BYTE i = 0; i < r.record.cbCounts[c]; ++i)
            EXPECT_TRUE(seen_.insert(r.cbCards[c][i]).second) << "a remaining card was played";
        }
        EXPECT_EQ(empty, 1);
        // The cards left in the hands were inserted into the set just above, next to those played.
        // Together they must make 54 different cards, so a lost or invented card shows up here
        // even if every count agrees.
        EXPECT_EQ(seen_.size(), 54u) << "played and remaining cards make the deck";
        const bool bankerWon = counts_[banker_] == 0;
        // There are two ways to a spring: the banker wins before either opponent has played, or it
        // loses having played just its lead. As the banker leads, one play is the least it can
        // have.
        bool spring = bankerWon ? playsBy_[(banker_ + 1) % 3] == 0 && playsBy_[(banker_ + 2) % 3] == 0
                                : playsBy_[banker_] == 1;
        springs += spring;
        long long unit = 1;
        // Every level above the first doubles the unit: level 1 gives 1, level 2 gives 2, level 3
        // gives 4.
        for (int l = 1; l < level_; ++l) unit *= 2;
        // A multiple of 0 means that nobody showed and has to count as 1, or the product would be
        // 0. Level 1, no show, three bombs and a spring give 1 x 1 x 8 x 2 = 16.
        unit *= std::max<BYTE>(multiple_, 1) * bombMultiple_ * (spring ? 2 : 1);
        for (WORD c = 0; c < 3; ++c) {
          // The banker plays for two units against one for each opponent, and the last factor
          // turns the sign for the losing side. With a unit of 16 and a winning banker the scores
          // are 32, -16 and -16, which add up to 0.
          const long long expect = (c == banker_ ? 2 * unit : unit) * ((c == banker_) == bankerWon ? 1 : -1);
          EXPECT_EQ(r.record.lScores[c], expect) << "chair " << c;
        }
        // The formula above knows neither a base score nor a tax, so the referee fits only untaxed
        // tables with a base score of 1.
        EXPECT_EQ(r.record.lTax, 0);
        scores.push_back({r.record.lScores[0], r.record.lScores[1], r.record.lScores[2]});
        break;
      }
      default:
        break;
    }
  }

  WORD chair_;
  std::size_t at_ = 0;
  CGameRules rules_;
  // Set by a deal and cleared by a game start, so it tells a redeal from the first deal of a game.
  bool inBidding_ = false;
  BYTE counts_[3] = {};
  int playsBy_[3] = {};
  std::set<BYTE> seen_;
  // The best show multiple of this game so far; 0 while nobody has shown, which the score formula
  // turns into 1.
  BYTE multiple_ = 0;
  long long bombMultiple_ = 1;
  WORD banker_ = 0;
  BYTE level_ = 0;
  // The chair the last event gave the turn to. It is the expectation that the next play or pass is
  // measured against.
  WORD current_ = DDZ_NO_CHAIR;
  BYTE table_[20] = {};
  BYTE tableCount_ = 0;
};

// Looks only at the first Count cards, since what stands in the hand's array behind them is not
// part of the hand.
bool Holds(const peer::CDdzGame& g, WORD chair, BYTE card) {
  const BYTE* h = g.Hand(chair);
  return std::find(h, h + g.Count(chair), card) != h + g.Count(chair);
}

// Builds the body of a play request: one byte with the number of cards, then the cards. One card
// gives two bytes, and an empty list gives the single byte 0.
Cards Play(const Cards& cards) {
  Cards body{BYTE(cards.size())};
  body.insert(body.end(), cards.begin(), cards.end());
  return body;
}

// Three players (users 1, 2, 3 in chairs 0, 1, 2) and a watcher of chair 1.
class DdzTable : public ::testing::Test {
 protected:
  // The fixed seed makes every fixture test see the same deals and first bidder in each run.
  explicit DdzTable(const peer::tagDdzOptions& options = FastOptions(7)) : t(options) {}

  // The watcher sits behind chair 1, so it sees what that chair sees. The ASSERTs here and in the
  // other helpers leave only the helper; the test that called it runs on after a failure.
  void SeatPlayers(bool watcher = true) {
    for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.table.SitDown(User(c), c));
    if (watcher) ASSERT_TRUE(t.table.LookOn(kWatcher, 1));
  }
  // Users are numbered from 1 and chairs from 0, so the user in chair 2 is 3.
  static DWORD User(WORD chair) { return DWORD(chair + 1); }
  // Takes a table whose three chairs are held and leaves it dealt, with nobody having bid. A deal
  // set with SetNextDeal must therefore be set before this call.
  void AllReady() {
    for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.Ready(User(c)));
    ASSERT_TRUE(t.RunUntil([&] { return t.game->Stage() == Stage::Bidding; }, 5000));
  }
  void Answer(WORD chair, BYTE answer) { ASSERT_TRUE(t.Send(User(chair), DDZ_REQ_BID, {answer})) << chair; }
  // Bidding with `banker` calling and everybody else declining, nobody showing, nobody doubling.
  void BidFor(WORD banker) {
    // The chosen chair calls when its turn comes in the call phase, and chairs before it decline.
    // With chair 1 bidding first and chair 0 wanted, 1 and 2 say no and 0 calls; chairs asked
    // after the call decline to snatch, so the level stays 1.
    while (t.game->Stage() == Stage::Bidding && t.game->Phase() < DDZ_PHASE_BRIGHT) {
      const WORD c = t.game->Current();
      ASSERT_LT(c, 3);
      Answer(c, c == banker && t.game->Phase() == DDZ_PHASE_CALL ? DDZ_ANSWER_CALL : DDZ_ANSWER_NO);
    }
    // In the show phase the chairs are not asked in turn, so they may answer in any order; the
    // third answer closes the phase. The same holds for the doubling below.
    for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.Send(User(c), DDZ_REQ_BID_ANSWER, {DDZ_ANSWER_NO}));
    ASSERT_EQ(t.game->Stage(), Stage::Doubling);
    for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.Send(User(c), DDZ_REQ_DOUBLE, {0}));
    ASSERT_EQ(t.game->Stage(), Stage::Playing);
    ASSERT_EQ(t.game->Banker(), banker);
  }
  // Plays these in order; a chair whose turn comes before the next play's chair passes.
  void Drive(const std::vector<std::pair<WORD, Cards>>& plays) {
    for (const auto& [chair, cards] : plays) {
      for (int guard = 0; guard < 3 && t.game->Current() != chair; ++guard)
        ASSERT_TRUE(t.Send(User(t.game->Current()), DDZ_REQ_PASS)) << "pass by " << t.game->Current();
      ASSERT_EQ(t.game->Current(), chair);
      ASSERT_TRUE(t.Send(User(chair), DDZ_REQ_PLAY, Play(cards))) << "play by " << chair;
    }
  }

  CDdzTestTable t;
};

// ---- whole games --------------------------------------------------------------------------------

TEST(DdzGame, AutomaticPlayersPlayWholeGamesThatFollowTheRules) {
  for (std::uint32_t seed : {1u, 2u, 3u, 77u}) {
    // A fresh table for every seed, so the counts of games and scores below start from zero.
    CDdzTestTable t(FastOptions(seed));
    // Nobody holds a chair; a watcher keeps the table going.
    ASSERT_TRUE(t.table.LookOn(kWatcher, 0));
    ASSERT_TRUE(t.RunUntil([&] { return t.game->GamesPlayed() >= 3; })) << "seed " << seed;
    // The watcher looks on at chair 0, so that is the hand the referee must expect to be open.
    CReferee referee(0);
    referee.Read(t.host.inbox[kWatcher]);
    EXPECT_EQ(referee.games, 3) << "seed " << seed;
    EXPECT_GE(referee.deals, 3);
    EXPECT_GT(referee.plays, 3 * 6);
    ASSERT_EQ(t.host.scores.size(), 3u);
    // The referee collected its scores from the messages, the host got them from the table
    // directly. Comparing the two lists also compares the order of the games.
    EXPECT_EQ(referee.scores, t.host.scores) << "the room hears the scores the players saw";
    for (const auto& s : t.host.scores) EXPECT_EQ(s[0] + s[1] + s[2], 0);
    // Playing, free, playing, free...
    ASSERT_EQ(t.host.playingChanges.size(), 6u);
    // Two changes for each of the three games: the even entries are a start and the odd ones an
    // end.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(t.host.playingChanges[i], i % 2 == 0);
  }
}

TEST(DdzGame, ASeedDealsTheSameGamesEveryTime) {
  // Plays two games and returns the body of every message the watcher received, frame messages
  // included, so that two runs can be compared byte for byte.
  auto run = [](std::uint32_t seed) {
    CDdzTestTable t(FastOptions(seed));
    t.table.LookOn(kWatcher, 2);
    t.RunUntil([&] { return t.game->GamesPlayed() >= 2; });
    std::vector<std::vector<BYTE>> stream;
    for (const tagHostMessage& m : t.host.inbox[kWatcher]) stream.push_back(m.body);
    return stream;
  };
  const auto a = run(5);
  // Without a lower bound, two runs that sent nothing would also be equal and the comparison below
  // would prove nothing.
  EXPECT_GT(a.size(), 40u);
  EXPECT_EQ(a, run(5));
  EXPECT_NE(a, run(6));
}

TEST(DdzGame, ManyAutomaticGamesSeeEveryBiddingPathAndBombs) {
  CDdzTestTable t(FastOptions(11));
  t.table.LookOn(kWatcher, 0);
  // The time limit grows with the number of games, 600000 for each. The seed is fixed, so whether
  // the rarer paths checked below occur in these forty games does not vary from run to run.
  ASSERT_TRUE(t.RunUntil([&] { return t.game->GamesPlayed() >= 40; }, 40 * 600000));
  CReferee referee(0);
  referee.Read(t.host.inbox[kWatcher]);
  EXPECT_EQ(referee.games, 40);
  EXPECT_GT(referee.bombs, 0) << "bombs count in the multiple";
  EXPECT_GT(referee.redeals, 0) << "a deal nobody called";
  EXPECT_GT(referee.snatches, 0);
  EXPECT_GT(referee.shows, 0);
  EXPECT_GT(referee.doubles, 0);
}

TEST(DdzGame, ATableOfConfiguredUsersPlaysOnItsOwn) {
  CDdzTestTable t;
  // Marks chairs as occupied without any user sitting down. Such chairs send no ready and no
  // plays, so the games below can only come from the automatic players.
  t.table.SetOccupied(0, true);
  t.table.SetOccupied(1, true);
  t.Advance(60000);
  EXPECT_EQ(t.game->Deals(), 0u) << "a free chair waits for somebody";
  t.table.SetOccupied(2, true);
  ASSERT_TRUE(t.RunUntil([&] { return t.game->GamesPlayed() >= 2; }));
  EXPECT_EQ(t.host.scores.size(), 2u);
}

// ---- bidding ------------------------------------------------------------------------------------

TEST_F(DdzTable, NobodyPlaysBeforeEveryHeldChairIsReady) {
  SeatPlayers();
  ASSERT_TRUE(t.Ready(User(0)));
  ASSERT_TRUE(t.Ready(User(1)));
  EXPECT_FALSE(t.Ready(kWatcher)) << "a watcher is not ready for anybody";
  // Plenty of time for a deal, as the third ready below brings one within 1000. That nothing
  // starts here is thus due to the missing ready and not to a short wait.
  t.Advance(10000);
  EXPECT_EQ(t.game->Stage(), Stage::Free);
  EXPECT_TRUE(t.host.Game(User(0), DDZ_EVT_DEAL).empty());
  ASSERT_TRUE(t.Ready(User(2)));
  t.Advance(1000);
  EXPECT_EQ(t.game->Stage(), Stage::Bidding);
  // The watcher's refused ready must not have reached the host, so user 900 is missing from the
  // list.
  EXPECT_EQ(t.host.readies, (std::vector<DWORD>{1, 2, 3}));
  EXPECT_EQ(t.host.playingChanges, std::vector<bool>{true});
  EXPECT_FALSE(t.Ready(User(0))) << "ready while playing";
  // Every receiver gets the deal; each player sees its own hand only, the watcher chair 1's.
  for (DWORD user : {User(0), User(1), User(2), kWatcher}) {
    const auto deals = t.host.Game(user, DDZ_EVT_DEAL);
    ASSERT_EQ(deals.size(), 1u);
    tagDdzDeal deal;
    ASSERT_TRUE(CheckDeal(deals[0].data(), WORD(deals[0].size()), deal));
    // A player's own chair is its user id less one, while the watcher gets the view of chair 1.
    // The comparison below demands both directions: the own hand equals the server's, and no other
    // does.
    const WORD own = user == kWatcher ? 1 : WORD(user - 1);
    for (WORD c = 0; c < 3; ++c)
      EXPECT_EQ(std::memcmp(deal.cbCards[c], t.game->Hand(c), 17) == 0, c == own) << user << " chair " << c;
    EXPECT_EQ(deal.wFirstBidder, t.game->FirstBidder());
  }
}

// Answers in turn, by chair relative to the first bidder, and where they lead.
struct tagBidPath {
  // One row of the bidding table. Chairs are counted from the first bidder, so a row holds
  // whichever chair the table lets bid first.
  const char* name;
  std::vector<std::pair<int, BYTE>> answers;  // (first bidder + k, answer)
  int banker;                                 // relative; -1: dealt again
  // The level after the bidding: a call gives 1 and every snatch adds 1, so call, snatch and
  // snatch back end at 3. The row that is dealt again does not have it checked.
  BYTE level;
  std::vector<std::pair<BYTE, BYTE>> phases;  // per bid event: (phase, next phase)
};

TEST_F(DdzTable, EveryBiddingPath) {
  // Among the answers 3 calls, 4 snatches and 255 declines; the phases are 0 for the call, 1 for
  // the snatch and 2 for the show. A chair that declined to call is not asked to snatch later,
  // which is why the fourth and fifth rows have one snatch question or none.
  const tagBidPath paths[] = {
      {"nobody calls", {{0, 255}, {1, 255}, {2, 255}}, -1, 0, {{0, 0}, {0, 0}, {0, 0}}},
      {"first calls, nobody snatches", {{0, 3}, {1, 255}, {2, 255}}, 0, 1, {{0, 1}, {1, 1}, {1, 2}}},
      {"call, snatch, the caller snatches back", {{0, 3}, {1, 4}, {2, 255}, {0, 4}}, 0, 3,
       {{0, 1}, {1, 1}, {1, 1}, {1, 2}}},
      {"call, a later snatch, the caller lets go", {{0, 3}, {1, 255}, {2, 4}, {0, 255}}, 2, 2,
       {{0, 1}, {1, 1}, {1, 1}, {1, 2}}},
      {"second calls, the first may not snatch", {{0, 255}, {1, 3}, {2, 255}}, 1, 1, {{0, 0}, {0, 1}, {1, 2}}},
      {"last calls, nobody left to snatch", {{0, 255}, {1, 255}, {2, 3}}, 2, 1, {{0, 0}, {0, 0}, {0, 2}}},
  };
  for (const tagBidPath& path : paths) {
    SCOPED_TRACE(path.name);
    // Every row gets its own table and leaves the fixture's table alone, so no row inherits a
    // level, a banker or a bid event from the row before.
    CDdzTestTable table;
    for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(table.table.SitDown(User(c), c));
    for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(table.Ready(User(c)));
    ASSERT_TRUE(table.RunUntil([&] { return table.game->Stage() == Stage::Bidding; }, 5000));
    const WORD first = table.game->FirstBidder();
    for (const auto& [k, answer] : path.answers) {
      // Turns the relative number into a chair: with chair 2 bidding first, k = 1 gives (2 + 1) %
      // 3 = 0.
      const WORD chair = WORD((first + k) % 3);
      // Anybody else answering is refused and changes nothing.
      const WORD other = WORD((chair + 1) % 3);
      EXPECT_FALSE(table.Send(User(other), DDZ_REQ_BID, {answer}));
      ASSERT_EQ(table.game->Current(), chair);
      ASSERT_TRUE(table.Send(User(chair), DDZ_REQ_BID, {answer}));
    }
    const auto bids = table.host.Game(User(0), DDZ_EVT_BID);
    // Also proves that the refused answers above were not broadcast, since one extra event would
    // change the number.
    ASSERT_EQ(bids.size(), path.phases.size());
    for (std::size_t i = 0; i < bids.size(); ++i) {
      tagDdzBid bid;
      ASSERT_TRUE(CheckBid(bids[i].data(), WORD(bids[i].size()), bid));
      EXPECT_EQ(bid.wChair, (first + path.answers[i].first) % 3) << i;
      EXPECT_EQ(bid.cbAnswer, path.answers[i].second) << i;
      EXPECT_EQ(bid.cbPhase, path.phases[i].first) << i;
      EXPECT_EQ(bid.cbNextPhase, path.phases[i].second) << i;
      // The last event has no following answer in the row to compare with, so its next chair is
      // left out.
      if (i + 1 < bids.size()) EXPECT_EQ(bid.wNextChair, (first + path.answers[i + 1].first) % 3) << i;
    }
    // The next deal does not come in the same moment as the third refusal: the count is still 1
    // here and becomes 2 once time passes. There is no banker to check, hence the continue at the
    // end.
    if (path.banker < 0) {
      // The cards are dealt again after a pause, the next chair bidding first.
      EXPECT_EQ(table.game->Deals(), 1u);
      table.Advance(2000);
      EXPECT_EQ(table.game->Deals(), 2u);
      EXPECT_EQ(table.game->FirstBidder(), (first + 1) % 3);
      EXPECT_EQ(table.host.Game(User(1), DDZ_EVT_DEAL).size(), 2u);
      EXPECT_EQ(table.game->Phase(), DDZ_PHASE_CALL);
      continue;
    }
    // The banker and level are settled as soon as the snatching ends, before anybody has answered
    // in the show phase.
    EXPECT_EQ(table.game->Banker(), (first + path.banker) % 3);
    EXPECT_EQ(table.game->BankLevel(), path.level);
    EXPECT_EQ(table.game->Phase(), DDZ_PHASE_BRIGHT);
  }
}

// The earlier a hand is shown, the more it counts: 8 before the deal, 4 while it runs, 2 in the
// show phase. This test goes through all three moments with a different chair in each.
TEST_F(DdzTable, ShowingTheCardsAtEachMoment) {
  SeatPlayers();
  // Bright start: asked before the ready, told to everybody, shown in the deal to everybody.
  ASSERT_TRUE(t.Send(User(2), DDZ_REQ_BRIGHT_START));
  const auto shows = t.host.Game(User(0), DDZ_EVT_SHOW_CARDS);
  ASSERT_EQ(shows.size(), 1u);
  // Four bytes: the chair as a word with the low byte first, here 2, then the flag 1 for shown and
  // a zero.
  EXPECT_EQ(shows[0], (Cards{2, 0, 1, 0}));
  AllReady();
  EXPECT_EQ(t.game->ShowMultiple(), 8);
  {
    const auto deal = t.host.Game(User(0), DDZ_EVT_DEAL).back();
    // In the deal two bytes stand before the hands and every chair has 20 bytes, so chair 2 begins
    // at 2 + 40 = 42 and chair 1 at 2 + 20 = 22. The shown flags begin at 65.
    EXPECT_EQ(std::memcmp(deal.data() + 2 + 40, t.game->Hand(2), 17), 0) << "the bright hand is everybody's";
    EXPECT_EQ(deal[65 + 2], 1);
    EXPECT_EQ(std::count(deal.begin() + 2 + 20, deal.begin() + 2 + 37, 0), 17) << "chair 1 stays hidden";
  }
  EXPECT_FALSE(t.Send(User(1), DDZ_REQ_BRIGHT_START)) << "only while free";
  // Shown while the deal runs: answer 4, before anybody bid.
  ASSERT_TRUE(t.Send(User(0), DDZ_REQ_BID_ANSWER, {4}));
  const auto results = t.host.Game(User(1), DDZ_EVT_SNATCH_RESULT);
  ASSERT_EQ(results.size(), 1u);
  tagDdzSnatchResult r;
  ASSERT_TRUE(CheckSnatchResult(results[0].data(), 6, r));
  EXPECT_EQ(r.wChair, 0);
  EXPECT_EQ(r.cbPhase, DDZ_PHASE_CALL);
  // Showing during the deal is worth only 4 by itself, but chair 2 already brought 8 and the
  // higher value stays.
  EXPECT_EQ(r.cbMultiple, 8);
  EXPECT_TRUE(t.game->Shown(0));
  EXPECT_FALSE(t.Send(User(0), DDZ_REQ_BID_ANSWER, {4})) << "once";
  // The first answer ends the deal's chance.
  Answer(t.game->Current(), DDZ_ANSWER_CALL);
  // Chair 1 has not shown yet, so these two refusals are due to the moment: the first comes too
  // late, the second too early.
  EXPECT_FALSE(t.Send(User(1), DDZ_REQ_BID_ANSWER, {4}));
  EXPECT_FALSE(t.Send(User(1), DDZ_REQ_BID_ANSWER, {5})) << "not before the show phase";
  while (t.game->Phase() == DDZ_PHASE_SNATCH) Answer(t.game->Current(), DDZ_ANSWER_NO);
  ASSERT_EQ(t.game->Phase(), DDZ_PHASE_BRIGHT);
  // The phase opens with the chairs that showed already marked as answered.
  tagDdzBid bid;
  const auto bids = t.host.Game(User(1), DDZ_EVT_BID);
  ASSERT_TRUE(CheckBid(bids.back().data(), 12, bid));
  EXPECT_EQ(bid.cbNextPhase, DDZ_PHASE_BRIGHT);
  // Chairs 0 and 2 have shown and are marked; chair 1 is the only one still to answer. That is why
  // its single answer below ends the whole phase.
  EXPECT_EQ(Cards(bid.cbFlags, bid.cbFlags + 3), (Cards{1, 0, 1}));
  EXPECT_FALSE(t.Send(User(2), DDZ_REQ_BID_ANSWER, {5})) << "chair 2 showed already";
  ASSERT_TRUE(t.Send(User(1), DDZ_REQ_BID_ANSWER, {5}));
  EXPECT_TRUE(t.game->Shown(1));
  EXPECT_EQ(t.game->Stage(), Stage::Doubling) << "everybody answered";
  // The phase-2 show is reported with its phase; every shown chair is told again after a bid.
  const auto all = t.host.Game(User(0), DDZ_EVT_SNATCH_RESULT);
  ASSERT_TRUE(CheckSnatchResult(all.back().data(), 6, r));
  EXPECT_EQ(r.wChair, 1);
  EXPECT_EQ(r.cbAnswer, DDZ_ANSWER_SHOW);
  EXPECT_EQ(r.cbPhase, DDZ_PHASE_BRIGHT);
}

TEST_F(DdzTable, DoublingRaisesTheLevelAndTheBankerLeads) {
  SeatPlayers();
  AllReady();
  // With the first bidder as the banker, its first answer is already the call. The others decline,
  // so the level is 1 when the doubling begins.
  const WORD banker = t.game->FirstBidder();
  while (t.game->Phase() < DDZ_PHASE_BRIGHT)
    Answer(t.game->Current(), t.game->Current() == banker && t.game->Phase() == 0 ? 3 : 255);
  for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.Send(User(c), DDZ_REQ_BID_ANSWER, {255}));
  ASSERT_EQ(t.game->Stage(), Stage::Doubling);
  EXPECT_EQ(t.game->Count(banker), 20);
  // The back cards must have been merged into the hand, not merely counted, before the banker
  // decides whether to double.
  for (const BYTE card : Cards(t.game->BackCards(), t.game->BackCards() + 3)) EXPECT_TRUE(Holds(*t.game, banker, card));
  // Players may double, the watcher not.
  for (DWORD user : {User(0), User(1), User(2), kWatcher}) {
    const auto backs = t.host.Game(user, DDZ_EVT_BACK_CARDS);
    ASSERT_EQ(backs.size(), 1u);
    tagDdzBackCards b;
    ASSERT_TRUE(CheckBackCards(backs[0].data(), 8, b));
    // The record is not the same for all receivers: the flag that permits doubling is set for the
    // three players and clear for the watcher.
    EXPECT_EQ(b.cbDoubleAllowed, user == kWatcher ? 0 : 1);
    EXPECT_EQ(b.wBanker, banker);
    EXPECT_EQ(b.cbBankLevel, 1);
  }
  // A refused value does not use up the chair's choice: the proper answer right after it is
  // accepted, and only then is a further one refused.
  EXPECT_FALSE(t.Send(User(0), DDZ_REQ_DOUBLE, {2})) << "1 or 0";
  ASSERT_TRUE(t.Send(User(0), DDZ_REQ_DOUBLE, {1}));
  EXPECT_FALSE(t.Send(User(0), DDZ_REQ_DOUBLE, {1})) << "once";
  ASSERT_TRUE(t.Send(User(1), DDZ_REQ_DOUBLE, {0}));
  ASSERT_TRUE(t.Send(User(2), DDZ_REQ_DOUBLE, {1}));
  const auto results = t.host.Game(kWatcher, DDZ_EVT_DOUBLE_RESULT);
  ASSERT_EQ(results.size(), 3u);
  // The bytes are the chair as a word, the choice and the level after it. From level 1 chair 0
  // raises it to 2, chair 1 declines and leaves it at 2, and chair 2 raises it to 3.
  EXPECT_EQ(results[0], (Cards{0, 0, 1, 2}));
  EXPECT_EQ(results[1], (Cards{1, 0, 0, 2}));
  EXPECT_EQ(results[2], (Cards{2, 0, 1, 3}));
  ASSERT_EQ(t.game->Stage(), Stage::Playing);
  const auto starts = t.host.Game(User(1), DDZ_EVT_GAME_START);
  ASSERT_EQ(starts.size(), 1u);
  tagDdzGameStart s;
  ASSERT_TRUE(CheckGameStart(starts[0].data(), 14, s));
  EXPECT_EQ(s.wBanker, banker);
  EXPECT_EQ(s.wFirstPlayer, banker);
  EXPECT_EQ(s.cbBankLevel, 3);
  EXPECT_EQ(t.game->Current(), banker);
}

TEST_F(DdzTable, AutomaticAnswersForPlayersWhoLetTheClockRunOut) {
  SeatPlayers();
  AllReady();
  // Nobody answers: each chair's clock and the peer's grace pass, and the peer says no for it;
  // nobody called, so the cards are dealt again.
  ASSERT_TRUE(t.RunUntil([&] { return t.game->Deals() == 2; }, 200000));
  // One event for every chair: the answers given for silent players are broadcast like ordinary
  // ones. Byte 4 of the record is the answer.
  const auto bids = t.host.Game(User(0), DDZ_EVT_BID);
  ASSERT_EQ(bids.size(), 3u);
  for (const auto& b : bids) EXPECT_EQ(b[4], DDZ_ANSWER_NO);
}

// ---- play ---------------------------------------------------------------------------------------

TEST_F(DdzTable, RefusedPlaysChangeNothingAndGiveTheSceneBack) {
  SeatPlayers();
  const tagDesignedDeal deal = DesignedDeal();
  // Has to come before the chairs are ready, because the cards are dealt as soon as they are. The
  // cases below name cards by who holds them in this deal.
  t.game->SetNextDeal(deal.deck);
  AllReady();
  BidFor(0);
  // Each row breaks one rule, while it is chair 0's turn to lead. The row of 21 cards is 22 bytes
  // of value 21, so its count byte agrees with its size and the number of cards itself is what is
  // wrong.
  struct {
    const char* what;
    WORD chair;
    WORD sub;
    Cards body;
  } const cases[] = {
      {"out of turn", 1, DDZ_REQ_PLAY, Play({Card(1, 3)})},
      {"a card not held", 0, DDZ_REQ_PLAY, Play({Card(0, 10)})},
      {"the same card twice", 0, DDZ_REQ_PLAY, Play({Card(3, 11), Card(3, 11)})},
      {"no play type", 0, DDZ_REQ_PLAY, Play({Card(3, 11), Card(3, 4)})},
      {"a count that disagrees with the size", 0, DDZ_REQ_PLAY, {2, Card(3, 11)}},
      {"21 cards", 0, DDZ_REQ_PLAY, Cards(22, 21)},
      {"no cards", 0, DDZ_REQ_PLAY, {0}},
      {"the leader passes", 0, DDZ_REQ_PASS, {}},
      {"a pass with a body", 0, DDZ_REQ_PASS, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Plays and passes are counted together, because some rows try a play and others a pass and
    // neither may be broadcast.
    const std::size_t plays = t.host.Game(kWatcher, DDZ_EVT_PLAY).size() + t.host.Game(kWatcher, DDZ_EVT_PASS).size();
    const std::size_t scenes = t.host.CountFrame(User(c.chair), frame::GF_SCENE);
    // A copy of the cards in their order, so that a refused play which removed, replaced or merely
    // moved a card would be noticed.
    const Cards before(t.game->Hand(0), t.game->Hand(0) + 20);
    EXPECT_FALSE(t.Send(User(c.chair), c.sub, c.body));
    EXPECT_EQ(t.host.Game(kWatcher, DDZ_EVT_PLAY).size() + t.host.Game(kWatcher, DDZ_EVT_PASS).size(), plays);
    EXPECT_EQ(t.game->Current(), 0);
    EXPECT_EQ(t.game->Count(0), 20);
    EXPECT_EQ(Cards(t.game->Hand(0), t.game->Hand(0) + 20), before);
    // The refused player hears why and gets the table back as it stands.
    EXPECT_EQ(t.host.CountFrame(User(c.chair), frame::GF_SCENE), scenes + 1);
    const tagHostMessage* notice = t.host.LastFrame(User(c.chair), frame::GF_NOTICE);
    ASSERT_NE(notice, nullptr);
    const tagHostMessage* scene = t.host.LastFrame(User(c.chair), frame::GF_SCENE);
    tagDdzScenePlaying s;
    ASSERT_TRUE(CheckScenePlaying(scene->body.data(), WORD(scene->body.size()), s));
    // The turn is still chair 0's, also in the scene that goes to chair 1 after its play out of
    // turn.
    EXPECT_EQ(s.wCurrentPlayer, 0);
  }
  // A play that does not beat the table.
  ASSERT_TRUE(t.Send(User(0), DDZ_REQ_PLAY, Play({Card(3, 4)})));
  ASSERT_EQ(t.game->Current(), 1);
  EXPECT_FALSE(t.Send(User(1), DDZ_REQ_PLAY, Play({Card(1, 3)})));
  // A different kind of refusal from the one above: the number of cards does not match the single
  // on the table, whatever their rank.
  EXPECT_FALSE(t.Send(User(1), DDZ_REQ_PLAY, Play({Card(1, 4), Card(0, 4)}))) << "a pair on a single";
  EXPECT_EQ(t.game->Current(), 1);
  EXPECT_TRUE(t.Send(User(1), DDZ_REQ_PLAY, Play({Card(3, 5)})));
  EXPECT_EQ(t.game->Current(), 2);
}

// A list of plays that runs a game to its end, with the results expected from it. Passes are not
// written down; the test fills them in.
struct tagScoreCase {
  const char* name;
  std::vector<std::pair<WORD, Cards>> plays;
  WORD bombMultiple;
  bool spring;
  std::vector<LONG> scores;
};

// The banker gets rid of exactly 20 cards in both rows: 1 + 1 + 2 + 4 + 4 + 8. The spring row has
// three bombs and the spring, 8 x 2 = 16, the other four bombs without it, also 16, so equal
// scores come from different factors.
TEST_F(DdzTable, BombsAndRocketsDoubleTheMultipleAndSpringDoublesTheScore) {
  const Cards rocket = {0x4F, 0x4E};
  const Cards twos = {Card(3, 2), Card(2, 2), Card(1, 2), Card(0, 2)};
  const Cards queens = {Card(3, 12), Card(2, 12), Card(1, 12), Card(0, 12)};
  // Two triples in sequence, of ranks 13 and 1, which carry two threes along: eight cards in one
  // play.
  const Cards planes = {Card(3, 1), Card(2, 1), Card(1, 1), Card(3, 13), Card(2, 13), Card(1, 13), Card(3, 3), Card(2, 3)};
  const Cards fives = {Card(3, 5), Card(2, 5), Card(1, 5), Card(0, 5)};
  const tagScoreCase cases[] = {
      // The banker plays out while the farmers pass: a spring, three bombs.
      {"spring", {{0, {Card(3, 11)}}, {0, {Card(3, 4)}}, {0, rocket}, {0, twos}, {0, queens}, {0, planes}}, 8, true,
       {32, -16, -16}},
      // A farmer's bomb doubles too, and a farmer who played takes the spring away.
      {"a farmer's bomb", {{0, {Card(3, 11)}}, {1, fives}, {0, rocket}, {0, twos}, {0, queens}, {0, planes}, {0, {Card(3, 4)}}},
       16, false, {32, -16, -16}},
  };
  for (const tagScoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDdzTestTable table;
    for (WORD ch = 0; ch < 3; ++ch) ASSERT_TRUE(table.table.SitDown(User(ch), ch));
    const tagDesignedDeal deal = DesignedDeal();
    // Set before the ready requests, since those bring on the deal that uses it.
    table.game->SetNextDeal(deal.deck);
    for (WORD ch = 0; ch < 3; ++ch) ASSERT_TRUE(table.Ready(User(ch)));
    ASSERT_TRUE(table.RunUntil([&] { return table.game->Stage() == Stage::Bidding; }, 5000));
    while (table.game->Stage() == Stage::Bidding && table.game->Phase() < DDZ_PHASE_BRIGHT) {
      const WORD cur = table.game->Current();
      ASSERT_TRUE(table.Send(User(cur), DDZ_REQ_BID, {BYTE(cur == 0 && table.game->Phase() == 0 ? 3 : 255)}));
    }
    for (WORD ch = 0; ch < 3; ++ch) ASSERT_TRUE(table.Send(User(ch), DDZ_REQ_BID_ANSWER, {255}));
    for (WORD ch = 0; ch < 3; ++ch) ASSERT_TRUE(table.Send(User(ch), DDZ_REQ_DOUBLE, {0}));
    ASSERT_EQ(table.game->Stage(), Stage::Playing);
    ASSERT_EQ(table.game->Banker(), 0);
    for (const auto& [chair, cards] : c.plays) {
      // Lets the chairs in between pass until the wanted one has the turn. The guard stops after
      // three passes, so a turn that never arrives fails the check below rather than looping
      // without end.
      for (int guard = 0; guard < 3 && table.game->Current() != chair; ++guard)
        ASSERT_TRUE(table.Send(User(table.game->Current()), DDZ_REQ_PASS));
      ASSERT_EQ(table.game->Current(), chair);
      ASSERT_TRUE(table.Send(User(chair), DDZ_REQ_PLAY, Play(cards)));
    }
    EXPECT_EQ(table.game->Stage(), Stage::Free);
    // The game is over and the stage free again, but the multiple, the scores and the remaining
    // hands of the finished game can still be read.
    EXPECT_EQ(table.game->BombMultiple(), c.bombMultiple);
    EXPECT_EQ(table.game->LastSpring(), c.spring);
    EXPECT_EQ(table.game->LastScores(), c.scores);
    ASSERT_EQ(table.host.scores.size(), 1u);
    EXPECT_EQ(table.host.scores[0], c.scores);
    const auto ends = table.host.Game(User(2), DDZ_EVT_GAME_END);
    ASSERT_EQ(ends.size(), 1u);
    tagDdzEndEvent end;
    ASSERT_TRUE(CheckGameEnd(ends[0].data(), 76, end));
    EXPECT_EQ(end.record.cbCounts[0], 0);
    // The opponent that played the four fives is left with 17 - 4 = 13 cards; in the spring row
    // neither opponent has played, so both keep 17.
    EXPECT_EQ(end.record.cbCounts[1], c.spring ? 17 : 13);
    EXPECT_EQ(end.record.cbCounts[2], 17);
    EXPECT_EQ(std::memcmp(end.cbCards[2], table.game->Hand(2), 17), 0);
    CReferee referee(1);
    // The same game read from the messages of user 2 in chair 1, so the server's own figures and
    // the referee's formula have to agree on the spring and the scores.
    referee.Read(table.host.inbox[User(1)]);
    EXPECT_EQ(referee.games, 1);
    EXPECT_EQ(referee.springs, c.spring ? 1 : 0);
  }
}

TEST(DdzGame, ACoinRoomTaxesTheWinners) {
  peer::tagDdzOptions options = FastOptions(7);
  // No referee reads this table, because its formula allows for neither the tax nor a base score
  // other than 1.
  options.taxed = true;
  options.baseScore = 10;
  CDdzTestTable t(options);
  for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.table.SitDown(c + 1, c));
  t.game->SetNextDeal(DesignedDeal().deck);
  for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.Ready(c + 1));
  ASSERT_TRUE(t.RunUntil([&] { return t.game->Stage() == Stage::Bidding; }, 5000));
  while (t.game->Phase() < DDZ_PHASE_BRIGHT) {
    const WORD cur = t.game->Current();
    ASSERT_TRUE(t.Send(cur + 1, DDZ_REQ_BID, {BYTE(cur == 0 && t.game->Phase() == 0 ? 3 : 255)}));
  }
  for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.Send(c + 1, DDZ_REQ_BID_ANSWER, {255}));
  for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.Send(c + 1, DDZ_REQ_DOUBLE, {0}));
  // The banker plays out while the farmers pass: a spring.
  const std::vector<Cards> plays = {{Card(3, 11)}, {Card(3, 4)}, {0x4F, 0x4E}, {Card(3, 2), Card(2, 2), Card(1, 2), Card(0, 2)},
                                    {Card(3, 12), Card(2, 12), Card(1, 12), Card(0, 12)},
                                    {Card(3, 1), Card(2, 1), Card(1, 1), Card(3, 13), Card(2, 13), Card(1, 13), Card(3, 3), Card(2, 3)}};
  for (const Cards& cards : plays) {
    for (int guard = 0; guard < 3 && t.game->Current() != 0; ++guard) ASSERT_TRUE(t.Send(t.game->Current() + 1, DDZ_REQ_PASS));
    ASSERT_TRUE(t.Send(1, DDZ_REQ_PLAY, Play(cards)));
  }
  // Unit 10 x 8 (three bombs) x 2 (spring) = 160: the banker wins 320 and pays 5% of it.
  const auto ends = t.host.Game(2, DDZ_EVT_GAME_END);
  ASSERT_EQ(ends.size(), 1u);
  tagDdzEndEvent end;
  ASSERT_TRUE(CheckGameEnd(ends[0].data(), 76, end));
  // 5% of the 320 won is 16, which leaves 304. The losers pay their full 160 and no tax, so the
  // three scores add up to -16 and not to 0.
  EXPECT_EQ(end.record.lTax, 16);
  EXPECT_EQ(end.record.lScores[0], 304);
  EXPECT_EQ(end.record.lScores[1], -160);
  EXPECT_EQ(end.record.lScores[2], -160);
  EXPECT_EQ(t.host.scores.back(), (std::vector<LONG>{304, -160, -160}));
}

TEST_F(DdzTable, APlayNobodyBeatsLeadsAgain) {
  SeatPlayers();
  t.game->SetNextDeal(DesignedDeal().deck);
  AllReady();
  BidFor(0);
  ASSERT_TRUE(t.Send(User(0), DDZ_REQ_PLAY, Play({0x4F, 0x4E})));
  // The broadcast play already names the next player. Nothing can beat a rocket, so the server
  // gives the lead back at once without asking the others to pass.
  const auto plays = t.host.Game(User(1), DDZ_EVT_PLAY);
  ASSERT_EQ(plays.size(), 1u);
  tagDdzPlayEvent p;
  ASSERT_TRUE(CheckPlay(plays[0].data(), WORD(plays[0].size()), p));
  EXPECT_EQ(p.head.wCurrentPlayer, 0) << "a rocket: the same chair again";
  EXPECT_EQ(t.game->Current(), 0);
  EXPECT_EQ(t.game->TableCount(), 0);
  EXPECT_EQ(t.game->BombMultiple(), 2);
  EXPECT_FALSE(t.Send(User(0), DDZ_REQ_PASS)) << "it leads";
  // Passes clear the table once they come round.
  ASSERT_TRUE(t.Send(User(0), DDZ_REQ_PLAY, Play({Card(3, 4)})));
  ASSERT_TRUE(t.Send(User(1), DDZ_REQ_PASS));
  ASSERT_TRUE(t.Send(User(2), DDZ_REQ_PASS));
  const auto passes = t.host.Game(kWatcher, DDZ_EVT_PASS);
  ASSERT_EQ(passes.size(), 2u);
  // Three words, low byte first: whether the table was cleared, who passed and who is next. Chair
  // 1 passes to chair 2 with the cards still lying; chair 2's pass clears them and gives the lead
  // to chair 0.
  EXPECT_EQ(passes[0], (Cards{0, 0, 1, 0, 2, 0}));
  EXPECT_EQ(passes[1], (Cards{1, 0, 2, 0, 0, 0}));
  EXPECT_EQ(t.game->TableCount(), 0);
}

TEST_F(DdzTable, AnAutomaticPlayerTakesOverAChairItsPlayerLeft) {
  SeatPlayers();
  AllReady();
  // Both leave in the middle of the bidding, when the cards are dealt. The game has to go on with
  // the hands they held, since the referee below demands a whole deck at its end.
  t.table.Leave(User(1));
  t.table.Leave(User(2));
  // Chair 0 only says no and passes or leads when its time is out; the others play.
  ASSERT_TRUE(t.RunUntil([&] { return t.game->GamesPlayed() == 1; }, 3600000, 200));
  CReferee referee(1);
  referee.Read(t.host.inbox[kWatcher]);
  EXPECT_EQ(referee.games, 1);
  EXPECT_EQ(t.host.playingChanges, (std::vector<bool>{true, false}));
}

TEST_F(DdzTable, TrusteeIsToldToEverybody) {
  SeatPlayers();
  AllReady();
  // The body is the chair as a word, then 1 for on or 0 for off, then a zero. The sender sits in
  // chair 1, so a body that names chair 0 is refused.
  EXPECT_FALSE(t.Send(User(1), DDZ_REQ_TRUSTEE, {0, 0, 1, 0})) << "for another chair";
  EXPECT_FALSE(t.Send(User(1), DDZ_REQ_TRUSTEE, {1, 0, 2, 0})) << "on is 1";
  EXPECT_FALSE(t.Send(User(1), DDZ_REQ_TRUSTEE, {1, 0, 1})) << "three bytes";
  ASSERT_TRUE(t.Send(User(1), DDZ_REQ_TRUSTEE, {1, 0, 1, 0}));
  // The list holds exactly one entry, so none of the three refused requests was told to the table.
  EXPECT_EQ(t.host.Game(kWatcher, DDZ_EVT_TRUSTEE), (std::vector<Cards>{{1, 0, 1, 0}}));
  EXPECT_TRUE(t.game->Trustee(1));
  ASSERT_TRUE(t.AskScene(User(0)));
  const tagHostMessage* scene = t.host.LastFrame(User(0), frame::GF_SCENE);
  tagDdzSceneBidding s;
  ASSERT_TRUE(CheckSceneBidding(scene->body.data(), WORD(scene->body.size()), s));
  // A client that enters later missed the broadcast and learns of the trustee from the scene
  // instead.
  EXPECT_EQ(Cards(s.cbTrustee, s.cbTrustee + 3), (Cards{0, 1, 0}));
}

// ---- scenes -------------------------------------------------------------------------------------

TEST_F(DdzTable, ScenesOfEveryStatusHaveTheProtocolSizesAndHideOtherHands) {
  SeatPlayers();
  t.game->SetNextDeal(DesignedDeal().deck);
  // Asks for a scene and returns its body after checking the status, the size and the order of the
  // two replies. It uses EXPECT throughout because ASSERT cannot be used in a function that
  // returns a value; a missing reply gives an empty body.
  auto ask = [&](DWORD user, BYTE expectStatus, WORD expectSize) -> std::vector<BYTE> {
    EXPECT_TRUE(t.AskScene(user));
    const tagHostMessage* option = t.host.LastFrame(user, frame::GF_GAME_OPTION);
    const tagHostMessage* scene = t.host.LastFrame(user, frame::GF_SCENE);
    if (option == nullptr || scene == nullptr) return {};
    EXPECT_EQ(option->body.size(), 4u);
    EXPECT_EQ(option->body[0], expectStatus);
    EXPECT_EQ(scene->body.size(), expectSize);
    // The option comes right before its scene.
    const auto& box = t.host.inbox[user];
    // The scene is the last message in the inbox, so the one before it has to be the option. The
    // client needs the status from there to know which kind of scene follows.
    EXPECT_EQ(box[box.size() - 2].sub, frame::GF_GAME_OPTION);
    return scene->body;
  };
  // Free.
  {
    const auto s = ask(User(0), DDZ_STATUS_FREE, 8);
    tagDdzSceneFree f;
    ASSERT_TRUE(CheckSceneFree(s.data(), WORD(s.size()), f));
    EXPECT_EQ(f.lBaseScore, 1);
  }
  AllReady();
  // Bidding: a player sees its own hand, the watcher chair 1's, nobody the others.
  for (DWORD user : {User(0), kWatcher}) {
    const auto s = ask(user, DDZ_STATUS_BIDDING, 84);
    tagDdzSceneBidding b;
    ASSERT_TRUE(CheckSceneBidding(s.data(), WORD(s.size()), b));
    const WORD own = user == kWatcher ? 1 : 0;
    for (WORD c = 0; c < 3; ++c) {
      // The scene has 20 places for a hand, and before the back cards are given 17 are filled. An
      // open hand therefore shows 3 zeros, a hidden one 20.
      const int hidden = int(std::count(b.cbCards[c], b.cbCards[c] + 20, 0));
      EXPECT_EQ(hidden, c == own ? 3 : 20) << user << " chair " << c;
    }
    EXPECT_EQ(b.wCurrentChair, t.game->FirstBidder());
    EXPECT_EQ(b.cbPhase, DDZ_PHASE_CALL);
  }
  // Into the show phase: chair 1 shows, so its hand becomes everybody's.
  while (t.game->Phase() < DDZ_PHASE_BRIGHT) Answer(t.game->Current(), t.game->Current() == 0 && t.game->Phase() == 0 ? 3 : 255);
  ASSERT_TRUE(t.Send(User(1), DDZ_REQ_BID_ANSWER, {5}));
  {
    const auto s = ask(User(2), DDZ_STATUS_BIDDING, 84);
    tagDdzSceneBidding b;
    ASSERT_TRUE(CheckSceneBidding(s.data(), WORD(s.size()), b));
    EXPECT_EQ(b.cbPhase, DDZ_PHASE_BRIGHT);
    EXPECT_EQ(Cards(b.cbAnswers, b.cbAnswers + 3), (Cards{0, 5, 0}));
    EXPECT_EQ(b.wCurrentChair, 0) << "the first chair still to answer";
    EXPECT_EQ(std::memcmp(b.cbCards[1], t.game->Hand(1), 17), 0);
    EXPECT_EQ(std::count(b.cbCards[0], b.cbCards[0] + 17, 0), 17);
    // Only the show phase has brought anything here, so the multiple is 2, the least a show gives.
    EXPECT_EQ(b.cbMultiple, 2);
  }
  ASSERT_TRUE(t.Send(User(0), DDZ_REQ_BID_ANSWER, {255}));
  ASSERT_TRUE(t.Send(User(2), DDZ_REQ_BID_ANSWER, {255}));
  // Doubling: counts 20 for the banker, hidden cards as zeros, the double still allowed.
  ASSERT_TRUE(t.Send(User(2), DDZ_REQ_DOUBLE, {1}));
  for (DWORD user : {User(0), User(2), kWatcher}) {
    const auto s = ask(user, DDZ_STATUS_DOUBLING, 88);
    tagDdzSceneDoubling d;
    ASSERT_TRUE(CheckSceneDoubling(s.data(), WORD(s.size()), d));
    EXPECT_EQ(d.wBanker, 0);
    EXPECT_EQ(Cards(d.cbCounts, d.cbCounts + 3), (Cards{20, 17, 17}));
    // Chair 2 has made its choice and the watcher has none, so of these three receivers only chair
    // 0 may still double.
    EXPECT_EQ(d.cbDoubleAllowed, user == User(0) ? 1 : 0) << user;
    EXPECT_EQ(Cards(d.cbDoubles, d.cbDoubles + 3), (Cards{0, 0, 1}));
    // Level 1 from the call without a snatch, raised by chair 2's double to 2.
    EXPECT_EQ(d.cbBankLevel, 2);
    // The banker's 20 cards, back cards included, are open to the banker alone, as it did not
    // show. Chair 1 showed, so its hand is checked below for every receiver.
    EXPECT_EQ(std::memcmp(d.cbCards[0], t.game->Hand(0), 20) == 0, user == User(0)) << user;
    EXPECT_EQ(std::memcmp(d.cbCards[1], t.game->Hand(1), 17), 0) << "shown";
  }
  ASSERT_TRUE(t.Send(User(0), DDZ_REQ_DOUBLE, {0}));
  ASSERT_TRUE(t.Send(User(1), DDZ_REQ_DOUBLE, {0}));
  // Playing, with cards on the table.
  ASSERT_TRUE(t.Send(User(0), DDZ_REQ_PLAY, Play({Card(3, 11)})));
  ASSERT_TRUE(t.Send(User(1), DDZ_REQ_PASS));
  for (DWORD user : {User(2), kWatcher}) {
    const auto s = ask(user, DDZ_STATUS_PLAYING, 108);
    tagDdzScenePlaying p;
    ASSERT_TRUE(CheckScenePlaying(s.data(), WORD(s.size()), p));
    // After chair 0's single and chair 1's pass the turn is with chair 2, but the cards on the
    // table still belong to chair 0.
    EXPECT_EQ(p.wCurrentPlayer, 2);
    EXPECT_EQ(p.wTableChair, 0);
    EXPECT_EQ(p.cbTableCount, 1);
    EXPECT_EQ(p.cbTableCards[0], Card(3, 11));
    EXPECT_EQ(Cards(p.cbCounts, p.cbCounts + 3), (Cards{19, 17, 17}));
    EXPECT_EQ(p.wBombMultiple, 1);
    EXPECT_EQ(p.cbBankLevel, 2);
    EXPECT_EQ(std::count(p.cbCards[0], p.cbCards[0] + 19, 0), 19) << "the banker's hand is hidden";
    const WORD own = user == kWatcher ? 1 : 2;
    // Neither of these chairs has played yet, so the comparison can cover all 17 cards.
    EXPECT_EQ(std::memcmp(p.cbCards[own], t.game->Hand(own), 17), 0);
  }
}

// ---- the table's own messages ---------------------------------------------------------------------

TEST_F(DdzTable, FrameMessagesOfTheTable) {
  SeatPlayers();
  // Refused: wrong sizes, users not at the table, a watcher's game message.
  const BYTE three[3] = {};
  EXPECT_FALSE(t.table.OnFrameMessage(User(0), frame::GF_INFO_REQUEST, three, 3));
  EXPECT_FALSE(t.table.OnFrameMessage(77, frame::GF_USER_READY, nullptr, 0));
  EXPECT_FALSE(t.table.OnGameMessage(kWatcher, DDZ_REQ_BRIGHT_START, nullptr, 0));
  EXPECT_FALSE(t.table.OnFrameMessage(User(0), 99, nullptr, 0));
  // None of the refused messages may cause a reply to this user, and taking the chairs has sent it
  // nothing either.
  EXPECT_TRUE(t.host.inbox[User(0)].empty());
  // Table chat goes to everybody with the sender named by the table.
  frame::tagFrameChat chat = {};
  chat.wLength = 3;
  // An invented sender id. The table has to replace it with the user the message really came from,
  // so that nobody can chat in another's name.
  chat.dwSenderID = 4242;
  std::memcpy(chat.szText, "hi", 3);
  // The length is the 12 bytes before the text plus 3 for "hi" and its terminating zero, 15 in
  // all. The sender id lies at offset 8.
  ASSERT_TRUE(t.table.OnFrameMessage(User(2), frame::GF_TABLE_CHAT_UP, reinterpret_cast<const BYTE*>(&chat), 15));
  for (DWORD user : {User(0), User(1), User(2), kWatcher}) {
    const tagHostMessage* got = t.host.LastFrame(user, frame::GF_TABLE_CHAT);
    ASSERT_NE(got, nullptr) << user;
    ASSERT_EQ(got->body.size(), 15u);
    DWORD sender;
    std::memcpy(&sender, got->body.data() + 8, 4);
    EXPECT_EQ(sender, User(2));
  }
  // The length field now promises 4 characters while the message still carries 3, so the two
  // disagree and the message is refused.
  chat.wLength = 4;
  EXPECT_FALSE(t.table.OnFrameMessage(User(2), frame::GF_TABLE_CHAT_UP, reinterpret_cast<const BYTE*>(&chat), 15));
  // The watched player's permission reaches its watcher, in the option of the next scene too.
  const frame::tagFrameLookonConfig allow = {0, 1, {}};
  ASSERT_TRUE(t.table.OnFrameMessage(User(1), frame::GF_LOOKON_CONFIG, reinterpret_cast<const BYTE*>(&allow), 8));
  const tagHostMessage* control = t.host.LastFrame(kWatcher, frame::GF_LOOKON_CONTROL);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->body, (Cards{1, 0, 0, 0}));
  // The permission goes to those who watch this player, not to the other chairs.
  EXPECT_EQ(t.host.LastFrame(User(0), frame::GF_LOOKON_CONTROL), nullptr);
  ASSERT_TRUE(t.AskScene(kWatcher));
  EXPECT_EQ(t.host.LastFrame(kWatcher, frame::GF_GAME_OPTION)->body[1], 1);
  EXPECT_FALSE(t.table.OnFrameMessage(kWatcher, frame::GF_LOOKON_CONFIG, reinterpret_cast<const BYTE*>(&allow), 8))
      << "a watcher has no watchers";
  // A chair is held once.
  EXPECT_FALSE(t.table.SitDown(55, 1));
  EXPECT_FALSE(t.table.SitDown(55, 3));
}

// ---- hostile modes --------------------------------------------------------------------------------

TEST(DdzGameHostile, EachModeSendsARecordTheClientRefuses) {
  // Every row names a mode, the event it spoils and a test for the spoiled record. Two rows also
  // fix the size: a deal of 67 bytes is too short to hold the last shown flag, while the game end
  // keeps its 76 bytes and is wrong inside.
  struct {
    const char* mode;
    WORD sub;
    std::function<bool(const std::vector<BYTE>&)> refused;
  } const cases[] = {
      {"ddz-short-deal", DDZ_EVT_DEAL,
       [](const std::vector<BYTE>& b) { tagDdzDeal r; return b.size() == 67 && !CheckDeal(b.data(), 67, r); }},
      {"ddz-bad-chair", DDZ_EVT_BID,
       [](const std::vector<BYTE>& b) { tagDdzBid r; return !CheckBid(b.data(), WORD(b.size()), r); }},
      {"ddz-play-count", DDZ_EVT_PLAY,
       [](const std::vector<BYTE>& b) { tagDdzPlayEvent r; return !CheckPlay(b.data(), WORD(b.size()), r); }},
      {"ddz-end-counts", DDZ_EVT_GAME_END,
       [](const std::vector<BYTE>& b) { tagDdzEndEvent r; return b.size() == 76 && !CheckGameEnd(b.data(), 76, r); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_TRUE(peer::IsDdzHostileMode(c.mode));
    peer::tagDdzOptions options = FastOptions(3);
    options.hostile = c.mode;
    CDdzTestTable t(options);
    ASSERT_TRUE(t.table.LookOn(kWatcher, 0));
    // Waits for the first event of the spoiled kind. The automatic players get the table there
    // without any client taking part.
    ASSERT_TRUE(t.RunUntil([&] { return !t.host.Game(kWatcher, c.sub).empty(); }));
    const auto got = t.host.Game(kWatcher, c.sub);
    EXPECT_TRUE(c.refused(got.front()));
  }
  EXPECT_FALSE(peer::IsDdzHostileMode("ddz-nothing"));
}

TEST(DdzGameHostile, AWrongSceneAndAPlayTheClientNeverMade) {
  {
    // The table is free, yet its scene arrives in another status's size. A client has to go by the
    // size check and refuse it rather than read it as a free scene.
    peer::tagDdzOptions options = FastOptions(3);
    options.hostile = "ddz-wrong-scene";
    CDdzTestTable t(options);
    ASSERT_TRUE(t.table.SitDown(1, 0));
    ASSERT_TRUE(t.AskScene(1));
    const tagHostMessage* scene = t.host.LastFrame(1, frame::GF_SCENE);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->body.size(), 84u) << "a free table's scene with the bidding size";
    tagDdzSceneFree f;
    EXPECT_FALSE(CheckSceneFree(scene->body.data(), 84, f));
  }
  peer::tagDdzOptions options = FastOptions(3);
  options.hostile = "ddz-phantom-play";
  CDdzTestTable t(options);
  for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.table.SitDown(c + 1, c));
  t.game->SetNextDeal(DesignedDeal().deck);
  for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.Ready(c + 1));
  ASSERT_TRUE(t.RunUntil([&] { return t.game->Stage() == Stage::Bidding; }, 5000));
  while (t.game->Phase() < DDZ_PHASE_BRIGHT) {
    const WORD cur = t.game->Current();
    ASSERT_TRUE(t.Send(cur + 1, DDZ_REQ_BID, {BYTE(cur == 0 && t.game->Phase() == 0 ? 3 : 255)}));
  }
  for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.Send(c + 1, DDZ_REQ_BID_ANSWER, {255}));
  for (WORD c = 0; c < 3; ++c) ASSERT_TRUE(t.Send(c + 1, DDZ_REQ_DOUBLE, {0}));
  // Chair 0 leads: before it plays, a play in its name of a card it does not hold.
  const auto plays = t.host.Game(1, DDZ_EVT_PLAY);
  // Nobody has sent a play so far, so the one event in the list is the invented one.
  ASSERT_EQ(plays.size(), 1u);
  tagDdzPlayEvent p;
  // The record itself is well formed and passes its check. What gives it away is that the card is
  // not in the hand of the chair it names.
  ASSERT_TRUE(CheckPlay(plays[0].data(), WORD(plays[0].size()), p));
  EXPECT_EQ(p.head.wPlayChair, 0);
  EXPECT_FALSE(Holds(*t.game, 0, p.cbCards[0]));
  // The peer's own game goes on unchanged.
  EXPECT_EQ(t.game->Current(), 0);
  EXPECT_EQ(t.game->Count(0), 20);
  // The invented play was only sent and not applied: the turn, the 20 cards and the empty table
  // are as before, so chair 0's real lead is accepted.
  EXPECT_TRUE(t.Send(1, DDZ_REQ_PLAY, Play({Card(3, 11)})));
}

}  // namespace
