// The peer's room server driven by the lobby's own room model over a real loopback link.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cards/dove/game/dove_protocol.h"
#include "common/md5.h"
#include "lobby/rooms/seat_rules.h"
#include "lobby/rooms/tests/room_fakes.h"
#include "tools/peer/room_robots.h"
#include "tools/peer/tests/peer_harness.h"

namespace {

// The number is both the room's key in the config lines and the port a lobby connects to. The
// config texts below spell 9210 out, so a change here has to be made in them too.
constexpr WORD kRoomPort = 9210;

// Room 9210 has 6 tables of 4 chairs. carl and dora sit at table 2, chairs 0 and 1; 65535 for
// table and chair leaves emil unseated; table 1 is locked. The roomstep lines are a script run in
// order: a send goes to the client, an expect holds the script until the client sends that
// message, and start, score and end change what the room shows for the table.
const char* kRoomConfig =
    "account alice secret 1001 2001 5 0 0 Club\n"
    "account bert other 1002 2002 6 0 0 Club\n"
    "room 9210 200 900 6 4 1 0 3054\n"
    "roomuser 9210 3001 4001 1 1 0 0 2 0 2 10 5 5 0 0 carl\n"
    "roomuser 9210 3002 4002 2 0 0 0 2 1 3 -20 1 3 0 0 dora\n"
    "roomuser 9210 3003 4003 3 0 0 0 65535 65535 1 0 0 0 0 0 emil\n"
    "roomlock 9210 1 sesame\n"
    "roomstep 9210 send 101 100 01000000\n"
    "roomstep 9210 expect 100 1\n"
    "roomstep 9210 start\n"
    "roomstep 9210 send 100 5 aabb\n"
    "roomstep 9210 expect 100 2 0102\n"
    "roomstep 9210 score 77\n"
    "roomstep 9210 end\n";

// The room's link: what the model sends goes to the peer.
struct CLinkPort : IRoomServerPort {
  explicit CLinkPort(CPeerClient& c) : client(c) {}
  // The link is already up when the model asks for it: CLinkedRoom connects the client itself, so
  // this only has to agree.
  bool Connect(DWORD, WORD) override { return true; }
  bool Send(WORD main, WORD sub, const void* body, WORD size) override { return client.Send(main, sub, body, size); }
  // Notes the request and leaves the socket open; a test that wants the link gone closes client.
  void Close() override { closed = true; }
  CPeerClient& client;
  bool closed = false;
};

// One lobby in the test: the real room model and a real connection, with fakes for the view, chat,
// game client and clock. The class has no loop of its own, so what the server sent reaches the
// model when a test calls PumpUntil or Drain, and two lobbies in one test have to be pumped each
// in turn.
class CLinkedRoom {
 public:
  CLinkedRoom(const std::string& address, DWORD userId, const char* password, WORD port = kRoomPort) : link(client) {
    tagRoomIdentity id = Identity();
    id.dwUserID = userId;
    // The identity carries the password as an MD5 hex digest, not as text, so a wrong password
    // shows as a refusal by the server.
    MD5HexText(password, id.szPasswordDigest);
    room = std::make_unique<CRoomModel>(CRoomModel::tagPorts{&link, &view, &chat, &game, &clock, nullptr}, id,
                                        tagRoomOptions{}, pool);
    // connected keeps the outcome, because a constructor has no return value. The model is told of
    // the link after the connection stands: ConnectGameServer starts it, then OnSocketLink(0)
    // reports success, and what the model sends from then on goes straight out through link, which
    // needs the open socket.
    connected = client.Connect(address, port);
    if (connected) {
      room->ConnectGameServer();
      room->OnSocketLink(0);
    }
  }

  // Feeds what arrives to the model until `done` holds or the link is quiet for `ms`.
  template <typename Done>
  bool PumpUntil(Done done, int ms = 3000) {
    tagPeerMessage m;
    // done is asked before each read, so a condition that already holds returns at once and leaves
    // later messages unread for the next call.
    while (!done()) {
      // ms is the longest silence, not a limit for the whole call: every message starts the wait
      // afresh, so three messages 2 seconds apart pass with the default of 3000.
      if (!client.Receive(&m, ms)) return false;
      if (!room->OnSocketRead(m.main, m.sub, m.body.data(), WORD(m.body.size()))) {
        // A refused message is kept and ends the pumping, so a call adds at most one. done is
        // asked once more because the condition may be about refused itself.
        refused.push_back(m);
        return done();
      }
    }
    return true;
  }
  // Reads everything that arrives within `ms`.
  void Drain(int ms = 300) {
    // The condition never holds, so this returns when the link has been quiet for ms, or early on
    // a refused message.
    PumpUntil([] { return false; }, ms);
  }

  // The room gets pointers to the link and the fakes and works with the pool, so it is declared
  // after them: members are destroyed in reverse order, and the room goes first.
  CUserPool pool;
  CPeerClient client;
  CLinkPort link;
  CFakeView view;
  CFakeChat chat;
  CFakeClient game;
  CFakeClock clock;
  std::unique_ptr<CRoomModel> room;
  bool connected = false;
  std::vector<tagPeerMessage> refused;
};

class PeerRoom : public ::testing::Test {
 protected:
  // extra goes after the common lines, so it can add to room 9210, which is defined by then, or
  // open another room.
  void StartPeer(const std::string& extra = "") {
    ASSERT_TRUE(peer.Start(std::string(kRoomConfig) + extra)) << "peer did not come up on " << peer.Address();
  }
  bool Serving(CLinkedRoom& r) {
    return r.PumpUntil([&] { return r.room->GetStatus() == ROOM_STATUS_SERVING; });
  }
  CPeerProcess peer;
};

TEST_F(PeerRoom, LogonBringsTheRoomToServingWithUsersAndTables) {
  StartPeer();
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(r.connected);
  ASSERT_TRUE(Serving(r));
  EXPECT_TRUE(r.refused.empty());
  ASSERT_NE(r.room->GetOwnUser(), nullptr);
  EXPECT_STREQ(r.room->GetOwnUser()->GetUserName(), "alice");
  // alice and the three configured users. bert has an account but no connection, so he is not in
  // the roster.
  EXPECT_EQ(r.room->GetRoster().GetUserCount(), 4);
  EXPECT_EQ(r.room->GetGrid().GetTableCount(), 6);
  EXPECT_EQ(r.room->GetGrid().GetChairCount(), 4);
  EXPECT_EQ(r.room->GetConfigValue(), 3054u);
  EXPECT_EQ(r.room->GetColumnCount(), 7);
  EXPECT_TRUE(r.room->GetGrid().QueryLockFlag(1));
  IUserEntry* carl = r.room->GetRoster().SearchUserByUserID(3001);
  ASSERT_NE(carl, nullptr);
  EXPECT_EQ(r.room->GetGrid().GetChairUser(2, 0), carl);
  EXPECT_EQ(carl->GetUserRecord()->lPoints, 10);
}

TEST_F(PeerRoom, WrongPasswordIsRefused) {
  StartPeer();
  CLinkedRoom r(peer.Address(), 1001, "guess");
  ASSERT_TRUE(r.connected);
  r.PumpUntil([&] { return r.room->GetStatus() == ROOM_STATUS_CLOSED; });
  EXPECT_EQ(r.room->GetStatus(), ROOM_STATUS_CLOSED);
  ASSERT_EQ(r.view.messages.size(), 1u);
  EXPECT_EQ(r.view.messages[0], "房间登录失败，请重新登录！");
  EXPECT_EQ(r.view.closeRoom, 1);
}

TEST_F(PeerRoom, SeatingRunsTheGameScenario) {
  StartPeer();
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  // Table 2 holds carl and dora: the own rules let alice join.
  ASSERT_TRUE(r.room->RequestSitDown(2, 3));
  // own is the model's own entry, which the pump updates in place. The request by itself moves
  // nobody: the table number changes when the server's answer is read.
  IUserEntry* own = r.room->GetOwnUser();
  ASSERT_TRUE(r.PumpUntil([&] { return own->GetUserRecord()->wTableNo == 2; }));
  EXPECT_EQ(r.room->GetPendingTable(), INVALID_TABLE);
  EXPECT_EQ(r.game.launches, 1);
  // The scenario's first message goes to the channel, which holds it for the starting client.
  ASSERT_TRUE(r.PumpUntil([&] { return r.game.games.size() == 1; }));
  EXPECT_EQ(r.game.games[0].main, 101);
  EXPECT_EQ(r.game.games[0].sub, 100);
  EXPECT_EQ(r.game.games[0].body, (std::vector<BYTE>{1, 0, 0, 0}));
  // The client answers as the scenario expects.
  ASSERT_TRUE(r.client.Send(100, 1, nullptr, 0));
  // The answer lets the script run on through start to the next send. Messages keep their order,
  // so once the second game message is here, the play flag and the playing state set by start are
  // here too.
  ASSERT_TRUE(r.PumpUntil([&] { return r.game.games.size() == 2; }));
  EXPECT_TRUE(r.room->GetGrid().QueryPlayFlag(2));
  EXPECT_EQ(own->GetUserRecord()->cbState, PLAYER_PLAYING);
  EXPECT_EQ(r.game.tablePlaying, std::vector<bool>{true});
  EXPECT_EQ(r.game.games[1].main, 100);
  EXPECT_EQ(r.game.games[1].sub, 5);
  EXPECT_EQ(r.game.games[1].body, (std::vector<BYTE>{0xAA, 0xBB}));
  // A wrong answer is named by the server and the step stays.
  const BYTE wrong[] = {9};
  ASSERT_TRUE(r.client.Send(100, 2, wrong, 1));
  ASSERT_TRUE(r.PumpUntil([&] { return !r.chat.lines.empty(); }));
  // The line names the message numbers and not the body, so expected and got read the same
  // although 9 was sent where 0102 is awaited.
  EXPECT_EQ(r.chat.lines.back(), "system:script: expected 100/2, got 100/2");
  const BYTE right[] = {1, 2};
  ASSERT_TRUE(r.client.Send(100, 2, right, 2));
  // The second entry comes from the end step. score stands before end in the script, so the 77
  // points have arrived by then.
  ASSERT_TRUE(r.PumpUntil([&] { return r.game.tablePlaying.size() == 2; }));
  EXPECT_EQ(own->GetUserRecord()->lPoints, 77);
  EXPECT_FALSE(r.room->GetGrid().QueryPlayFlag(2));
  EXPECT_EQ(own->GetUserRecord()->cbState, PLAYER_SEATED);
  EXPECT_TRUE(r.refused.empty());
}

// Steps are read once, when the room is made: a body of the largest size and upper-case hex
// come through whole at every visit, marks name the refused answers so far, and a step that
// cannot be read stops the scenario when it is reached.
TEST_F(PeerRoom, ScenarioStepsKeepTheirBodiesAndMarkTheRefusedAnswers) {
  std::string big;
  std::vector<BYTE> bigBody(8176);
  for (std::size_t i = 0; i < bigBody.size(); ++i) {
    // The term i * 37 repeats every 256 bytes, and i / 256 shifts each block by one: byte 1 is 37,
    // byte 257 is 38. A block that is lost or comes twice therefore shows in the comparison.
    bigBody[i] = BYTE(i * 37 + i / 256);
    char two[3];
    std::snprintf(two, sizeof(two), "%02X", unsigned(bigBody[i]));
    big += two;
  }
  ASSERT_TRUE(peer.Start(
      "account alice secret 1001 2001 5 0 0 Club\n"
      "room 9210 200 900 6 4 1 0 0\n"
      "roomstep 9210 mark begin\n"
      "roomstep 9210 send 100 1 " + big + "\n"
      "roomstep 9210 expect 100 2 0a0B\n"
      "roomstep 9210 mark middle\n"
      "roomstep 9210 send 100 1 " + big + "\n"
      "roomstep 9210 expect 100 2\n"
      "roomstep 9210 mark end\n"
      "roomstep 9210 send 100 3 0g\n"
      "roomstep 9210 send 100 4 aa\n"));
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  ASSERT_TRUE(r.room->RequestSitDown(0, 0));
  ASSERT_TRUE(r.PumpUntil([&] { return r.game.games.size() == 1; }));
  EXPECT_EQ(r.game.games[0].body, bigBody);
  // Against the step 0a0B the first answer differs in its last byte and the second has no body.
  // Both are refused and counted, the third is accepted, so the mark that follows reads middle 2.
  const BYTE wrong[] = {0x0A, 0x0C}, right[] = {0x0A, 0x0B};
  ASSERT_TRUE(r.client.Send(100, 2, wrong, 2));
  ASSERT_TRUE(r.client.Send(100, 2, nullptr, 0));
  ASSERT_TRUE(r.client.Send(100, 2, right, 2));
  ASSERT_TRUE(r.PumpUntil([&] { return r.game.games.size() == 2; }));
  EXPECT_EQ(r.game.games[1].sub, 1);
  EXPECT_EQ(r.game.games[1].body, bigBody);
  // This step expects no body, so the empty answer refused before is right here and the count
  // stays at 2 for the end mark.
  ASSERT_TRUE(r.client.Send(100, 2, nullptr, 0));
  // The refused answers may have put lines in the chat already, so the wait looks at the text of
  // the last line and not just for any line.
  ASSERT_TRUE(r.PumpUntil([&] { return !r.chat.lines.empty() && r.chat.lines.back().find("cannot read") != std::string::npos; }));
  EXPECT_EQ(r.chat.lines.back(), "system:script: cannot read send 100 3 0g");
  r.Drain();
  EXPECT_EQ(r.game.games.size(), 2u) << "nothing after the step that cannot be read";

  std::vector<std::string> marks;
  unsigned long long last = 0;
  for (const std::string& line : peer.Record()) {
    char label[16] = {};
    unsigned long long us = 0;
    unsigned refused = 99;
    int connection = 0;
    // The record holds other lines as well; one that does not yield all four values is no mark.
    // The width 15 leaves the last byte of label for the terminator.
    if (std::sscanf(line.c_str(), "%d mark %15s %llu %u", &connection, label, &us, &refused) != 4) continue;
    marks.push_back(std::string(label) + " " + std::to_string(refused));
    EXPECT_GE(us, last);
    last = us;
  }
  EXPECT_EQ(marks, (std::vector<std::string>{"begin 0", "middle 2", "end 2"}));
}

// A Doudizhu room: the peer's game server plays the table, the lobby's room carries its
// messages, and the test plays chair 0 with the rule engine's hint against two automatic chairs.
TEST_F(PeerRoom, DoudizhuTablePlaysAWholeGameThroughTheRoom) {
  using namespace dove;
  ASSERT_TRUE(peer.Start(
      "account alice secret 1001 2001 5 0 0 Club\n"
      "room 9210 101 900 4 3 1 0 0\n"
      "roomgame 9210 ddz seed=5 think=0 deal=0 pause=0\n"
      "roomuser 9210 3001 4001 1 1 0 0 1 1 2 100 5 5 0 0 carl\n"));
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  ASSERT_TRUE(r.room->RequestSitDown(1, 0));
  IUserEntry* own = r.room->GetOwnUser();
  ASSERT_TRUE(r.PumpUntil([&] { return own->GetUserRecord()->wTableNo == 1; }));
  // seen is the place reached in the list of game messages, shared by next and the main loop. next
  // skips what does not match and steps past what it returns, so the scene is found only if it
  // came after the option.
  std::size_t seen = 0;
  auto next = [&](WORD main, WORD sub) -> const tagSent* {
    for (; seen < r.game.games.size(); ++seen)
      if (r.game.games[seen].main == main && r.game.games[seen].sub == sub) return &r.game.games[seen++];
    return nullptr;
  };
  // The frame's scene request: the game option, then the free scene.
  const BYTE request[4] = {0, 0, 0, 0};
  ASSERT_TRUE(r.client.Send(101, 1, request, 4));
  ASSERT_TRUE(r.PumpUntil([&] { return r.game.games.size() >= 2; }));
  const tagSent* option = next(101, 100);
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->body, (std::vector<BYTE>{DDZ_STATUS_FREE, 0, 0, 0}));
  const tagSent* scene = next(101, 101);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->body.size(), sizeof(tagDdzSceneFree));
  // Ready: the table plays and deals.
  ASSERT_TRUE(r.client.Send(101, 2, nullptr, 0));
  CGameRules rules;
  // The test's own copy of the game: the cards in hand, and the play to beat. tableCount 0 means
  // there is nothing to beat and any play may be led.
  BYTE hand[20] = {}, table[20] = {};
  BYTE count = 0, tableCount = 0;
  bool shown = false, ended = false;
  tagDdzEndEvent end = {};
  int plays = 0;
  // The body is the number of cards followed by the cards: 21 bytes hold a full hand of 20, and a
  // pair goes out as 3. The hand is left alone here; the cards come off it when the server's play
  // event confirms them. No suggestion, or an empty one, becomes a pass.
  auto act = [&] {
    tagSuggestion s;
    if (rules.SuggestPlay(hand, count, table, tableCount, s) && s.count > 0) {
      BYTE body[21] = {s.count};
      std::memcpy(body + 1, s.cards, s.count);
      ASSERT_TRUE(r.client.Send(100, DDZ_REQ_PLAY, body, WORD(1 + s.count)));
      ++plays;
    } else {
      ASSERT_TRUE(r.client.Send(100, DDZ_REQ_PASS, nullptr, 0));
    }
  };
  // Each round waits for at least one new message and then works through everything that came. The
  // round limit and the silence check keep a stuck game from hanging the test.
  for (int guard = 0; guard < 2000 && !ended; ++guard) {
    const std::size_t before = r.game.games.size();
    r.PumpUntil([&] { return r.game.games.size() > before; }, 5000);
    ASSERT_GT(r.game.games.size(), before) << "the table went quiet";
    for (; seen < r.game.games.size(); ++seen) {
      const tagSent& m = r.game.games[seen];
      if (m.main != 100) continue;
      const WORD size = WORD(m.body.size());
      const BYTE* b = m.body.data();
      if (m.sub == DDZ_EVT_DEAL) {
        tagDdzDeal deal;
        ASSERT_TRUE(CheckDeal(b, size, deal));
        // A deal starts over with 17 cards and an unanswered bright phase, so the loop also copes
        // with a second deal in one game. Hidden cards arrive as zeros.
        std::memcpy(hand, deal.cbCards[0], 17);
        count = 17;
        shown = false;
        EXPECT_EQ(std::count(hand, hand + 17, 0), 0) << "the own hand";
        EXPECT_EQ(std::count(deal.cbCards[1], deal.cbCards[1] + 17, 0), 17) << "carl's is hidden";
        EXPECT_EQ(std::count(deal.cbCards[2], deal.cbCards[2] + 17, 0), 17);
      } else if (m.sub == DDZ_EVT_BID) {
        tagDdzBid bid;
        ASSERT_TRUE(CheckBid(b, size, bid));
        // Before the bright phase the test answers on its own turn: it calls when asked to call
        // and declines whatever else is asked.
        if (bid.cbNextPhase < DDZ_PHASE_BRIGHT && bid.wNextChair == 0) {
          const BYTE answer = bid.cbNextPhase == DDZ_PHASE_CALL ? DDZ_ANSWER_CALL : DDZ_ANSWER_NO;
          ASSERT_TRUE(r.client.Send(100, DDZ_REQ_BID, &answer, 1));
        } else if (bid.cbNextPhase == DDZ_PHASE_BRIGHT && !shown) {
          // Further bid events can carry the same phase, and shown keeps the answer to one for
          // each deal.
          shown = true;
          const BYTE answer = DDZ_ANSWER_NO;
          ASSERT_TRUE(r.client.Send(100, DDZ_REQ_BID_ANSWER, &answer, 1));
        }
      } else if (m.sub == DDZ_EVT_BACK_CARDS) {
        tagDdzBackCards back;
        ASSERT_TRUE(CheckBackCards(b, size, back));
        // The banker's three cards go behind the first 17 and fill the 20 places of hand. The
        // doubling is then declined, whoever is banker.
        if (back.wBanker == 0) {
          std::memcpy(hand + count, back.cbBackCards, 3);
          count = BYTE(count + 3);
        }
        const BYTE no = 0;
        ASSERT_TRUE(r.client.Send(100, DDZ_REQ_DOUBLE, &no, 1));
      } else if (m.sub == DDZ_EVT_GAME_START) {
        tagDdzGameStart start;
        ASSERT_TRUE(CheckGameStart(b, size, start));
        tableCount = 0;
        if (start.wFirstPlayer == 0) act();
      } else if (m.sub == DDZ_EVT_PLAY) {
        tagDdzPlayEvent p;
        ASSERT_TRUE(CheckPlay(b, size, p));
        // RemoveCards needs the old count, so count is lowered after it: a pair from 17 cards
        // leaves 15. It has to happen before act, which may be called below with the same hand.
        if (p.head.wPlayChair == 0) {
          ASSERT_TRUE(rules.RemoveCards(p.cbCards, p.head.cbCount, hand, count));
          count = BYTE(count - p.head.cbCount);
        }
        std::memcpy(table, p.cbCards, p.head.cbCount);
        // If the turn stays with the chair that has just played, there is nothing to beat;
        // otherwise its cards are.
        tableCount = p.head.wCurrentPlayer == p.head.wPlayChair ? 0 : p.head.cbCount;
        if (p.head.wCurrentPlayer == 0) act();
      } else if (m.sub == DDZ_EVT_PASS) {
        tagDdzPass pass;
        ASSERT_TRUE(CheckPass(b, size, pass));
        if (pass.cbTableCleared) tableCount = 0;
        if (pass.wCurrentPlayer == 0) act();
      } else if (m.sub == DDZ_EVT_GAME_END) {
        ASSERT_TRUE(CheckGameEnd(b, size, end));
        ended = true;
      }
    }
  }
  ASSERT_TRUE(ended);
  EXPECT_GT(plays, 0);
  // The server's count of the cards left in chair 0 must agree with the hand kept here from the
  // events.
  EXPECT_EQ(end.record.cbCounts[0], count);
  EXPECT_EQ(end.record.lScores[0] + end.record.lScores[1] + end.record.lScores[2], 0);
  // The room shows the table playing and free again, and both users' new scores.
  IUserEntry* carl = r.room->GetRoster().SearchUserByUserID(3001);
  // The end event belongs to the game, and the room's own messages may still be on their way, so
  // the test waits for them. carl's score is added to his 100: a score of -6 has to show as 94.
  ASSERT_TRUE(r.PumpUntil([&] {
    return r.game.tablePlaying.size() == 2 && own->GetUserRecord()->lPoints == end.record.lScores[0] &&
           carl->GetUserRecord()->lPoints == 100 + end.record.lScores[1];
  }));
  EXPECT_EQ(r.game.tablePlaying, (std::vector<bool>{true, false}));
  EXPECT_FALSE(r.room->GetGrid().QueryPlayFlag(1));
  EXPECT_TRUE(r.refused.empty());
  // Everything the client sent is in the peer's record.
  bool recordedPlay = false;
  for (const std::string& line : peer.Record()) recordedPlay |= line.find(" 100 2 ") != std::string::npos;
  EXPECT_TRUE(recordedPlay);
}

// A second lobby looks on at the Doudizhu table once it plays (the lobby's rule): it gets the
// scene of the moment with the watched player's hand and nobody else's, and the table's events.
TEST_F(PeerRoom, DoudizhuWatcherSeesTheWatchedHandOnly) {
  using namespace dove;
  ASSERT_TRUE(peer.Start(
      "account alice secret 1001 2001 5 0 0 Club\n"
      "account bert other 1002 2002 6 0 0 Club\n"
      "room 9210 101 900 4 3 1 0 0\n"
      "roomgame 9210 ddz seed=8 think=0 deal=0 pause=0\n"));
  CLinkedRoom a(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(a));
  CLinkedRoom b(peer.Address(), 1002, "other");
  ASSERT_TRUE(Serving(b));
  // Searches from the start each time and returns the first match. The cast gives both returns the
  // same type, which a lambda without a written return type needs.
  auto find = [](CLinkedRoom& r, WORD main, WORD sub) {
    for (const tagSent& m : r.game.games)
      if (m.main == main && m.sub == sub) return &m;
    return static_cast<const tagSent*>(nullptr);
  };
  // alice sits in the middle chair and nobody is configured at the table. The seat has to be
  // confirmed before ready is sent, since ready is said for the table she sits at.
  ASSERT_TRUE(a.room->RequestSitDown(2, 1));
  ASSERT_TRUE(a.PumpUntil([&] { return a.room->GetOwnUser()->GetUserRecord()->wTableNo == 2; }));
  ASSERT_TRUE(a.client.Send(101, 2, nullptr, 0));
  ASSERT_TRUE(a.PumpUntil([&] { return find(a, 100, DDZ_EVT_DEAL) != nullptr; }));
  // The play flag has to reach bert's own model first, because RequestLookOn is judged by what
  // that model knows.
  ASSERT_TRUE(b.PumpUntil([&] { return b.room->GetGrid().QueryPlayFlag(2); }));
  ASSERT_TRUE(b.room->RequestLookOn(2, 1));
  ASSERT_TRUE(b.PumpUntil([&] { return b.room->GetOwnUser()->GetUserRecord()->wTableNo == 2; }));
  const BYTE request[4] = {0, 0, 0, 0};
  ASSERT_TRUE(b.client.Send(101, 1, request, 4));
  ASSERT_TRUE(b.PumpUntil([&] { return find(b, 101, 101) != nullptr; }));
  EXPECT_EQ(find(b, 101, 100)->body[0], DDZ_STATUS_BIDDING);
  const tagSent* scene = find(b, 101, 101);
  tagDdzSceneBidding s;
  ASSERT_TRUE(CheckSceneBidding(scene->body.data(), WORD(scene->body.size()), s));
  tagDdzDeal mine;
  ASSERT_TRUE(CheckDeal(find(a, 100, DDZ_EVT_DEAL)->body.data(), 68, mine));
  // A hand has 20 places in the scene and 17 in the deal; the 17 dealt cards are what both share.
  // The other two chairs must be zeros over the full width of each.
  EXPECT_EQ(std::memcmp(mine.cbCards[1], s.cbCards[1], 17), 0) << "the watched hand";
  for (WORD c : {0, 2}) {
    EXPECT_EQ(std::count(s.cbCards[c], s.cbCards[c] + 20, 0), 20) << c;
    EXPECT_EQ(std::count(mine.cbCards[c], mine.cbCards[c] + 17, 0), 17) << c;
  }
  // The table's next events reach the watcher too; its own game messages are nobody's.
  const BYTE call = DDZ_ANSWER_CALL;
  // bert's call comes from a watcher. If the server took it for chair 1, alice's bid event would
  // carry a call, while she herself answers no if it is her turn.
  ASSERT_TRUE(b.client.Send(100, DDZ_REQ_BID, &call, 1));
  const BYTE answer = DDZ_ANSWER_NO;
  if (s.wCurrentChair == 1) ASSERT_TRUE(a.client.Send(100, DDZ_REQ_BID, &answer, 1));
  ASSERT_TRUE(b.PumpUntil([&] { return find(b, 100, DDZ_EVT_BID) != nullptr; }));
  a.Drain(300);
  // Byte 0 of a bid event is the chair and byte 4 its answer.
  for (const tagSent& m : a.game.games)
    if (m.main == 100 && m.sub == DDZ_EVT_BID && m.body[0] == 1) EXPECT_EQ(m.body[4], DDZ_ANSWER_NO) << "alice's own answer";
}

// Three configured users at a table play each other without anybody watching: the lobby sees
// the table play and the scores change.
TEST_F(PeerRoom, DoudizhuTableOfConfiguredUsersPlaysOnItsOwn) {
  ASSERT_TRUE(peer.Start(
      "account alice secret 1001 2001 5 0 0 Club\n"
      "room 9210 101 900 4 3 1 0 0\n"
      "roomgame 9210 ddz seed=3 think=0 deal=0 pause=0\n"
      "roomuser 9210 3001 4001 1 1 0 0 3 0 2 0 0 0 0 0 carl\n"
      "roomuser 9210 3002 4002 2 0 0 0 3 1 2 0 0 0 0 0 dora\n"
      "roomuser 9210 3003 4003 3 0 0 0 3 2 2 0 0 0 0 0 emil\n"));
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  IUserEntry* carl = r.room->GetRoster().SearchUserByUserID(3001);
  ASSERT_NE(carl, nullptr);
  // A game of automatic players takes well under the four seconds between games.
  ASSERT_TRUE(r.PumpUntil([&] { return carl->GetUserRecord()->lWins + carl->GetUserRecord()->lLosses > 0; }, 12000));
  // All three start at 0 points, so their points after the first game are that game's scores.
  LONG total = 0;
  for (DWORD id : {3001u, 3002u, 3003u}) total += r.room->GetRoster().SearchUserByUserID(id)->GetUserRecord()->lPoints;
  EXPECT_EQ(total, 0) << "one game's scores";
  EXPECT_NE(carl->GetUserRecord()->lPoints, 0);
  EXPECT_TRUE(r.refused.empty());
}

TEST_F(PeerRoom, FerrundoTableOfConfiguredUsersPlaysOnItsOwn) {
  ASSERT_TRUE(peer.Start(
      "account alice secret 1001 2001 5 0 0 Club\n"
      "room 9210 103 900 4 4 1 0 0\n"
      "roomgame 9210 fer seed=5 base=2 think=0 pause=0\n"
      "roomuser 9210 3001 4001 1 1 0 0 1 0 2 0 0 0 0 0 carl\n"
      "roomuser 9210 3002 4002 2 0 0 0 1 1 2 0 0 0 0 0 dora\n"
      "roomuser 9210 3003 4003 3 0 0 0 1 2 2 0 0 0 0 0 emil\n"
      "roomuser 9210 3004 4004 4 1 0 0 1 3 2 0 0 0 0 0 finn\n"));
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  IUserEntry* carl = r.room->GetRoster().SearchUserByUserID(3001);
  ASSERT_NE(carl, nullptr);
  ASSERT_TRUE(r.PumpUntil([&] { return carl->GetUserRecord()->lWins + carl->GetUserRecord()->lLosses > 0; }, 12000));
  // All four start at 0 points, so the points are the first game's scores. carl and emil sit
  // opposite each other in chairs 0 and 2 and are partners, which the last comparison relies on.
  LONG total = 0;
  for (DWORD id : {3001u, 3002u, 3003u, 3004u}) {
    const LONG points = r.room->GetRoster().SearchUserByUserID(id)->GetUserRecord()->lPoints;
    // With base 2, a gain of 3 levels gives 6 points, so an odd number means a wrong product.
    EXPECT_EQ(0, points % 2) << "base 2 times the levels gained";
    EXPECT_NE(0, points);
    total += points;
  }
  EXPECT_EQ(total, 0) << "one game's scores";
  // Partners win or lose together.
  EXPECT_EQ(carl->GetUserRecord()->lPoints, r.room->GetRoster().SearchUserByUserID(3003)->GetUserRecord()->lPoints);
  EXPECT_TRUE(r.refused.empty());
}

// The mahjong tables of each program, through the process: four configured users play hands on
// their own and every hand's scores reach the lobby.
TEST_F(PeerRoom, MahjongTablesOfConfiguredUsersPlayOnTheirOwn) {
  // The fixture's one peer is started again for each game, so it is stopped at the end of each
  // round.
  for (const char* game : {"kmj", "dmj", "bmj"}) {
    SCOPED_TRACE(game);
    ASSERT_TRUE(peer.Start(std::string("account alice secret 1001 2001 5 0 0 Club\n"
                                       "room 9210 201 900 4 4 1 0 0\n"
                                       "roomgame 9210 ") +
                           game +
                           " seed=4 think=0 open=1\n"
                           "roomuser 9210 3001 4001 1 1 0 0 2 0 2 0 0 0 0 0 carl\n"
                           "roomuser 9210 3002 4002 2 0 0 0 2 1 2 0 0 0 0 0 dora\n"
                           "roomuser 9210 3003 4003 3 0 0 0 2 2 2 0 0 0 0 0 emil\n"
                           "roomuser 9210 3004 4004 4 1 0 0 2 3 2 0 0 0 0 0 finn\n"));
    CLinkedRoom r(peer.Address(), 1001, "secret");
    ASSERT_TRUE(Serving(r));
    auto record = [&](DWORD id) { return r.room->GetRoster().SearchUserByUserID(id)->GetUserRecord(); };
    auto played = [&](DWORD id) { return record(id)->lWins + record(id)->lLosses + record(id)->lDraws; };
    // One hand adds one result, a draw included, to each of the four users, so the sum is 4 when
    // the last of them has arrived; until then the points need not add up to zero.
    ASSERT_TRUE(r.PumpUntil([&] { return played(3001) + played(3002) + played(3003) + played(3004) == 4; }, 12000));
    LONG total = 0;
    for (DWORD id : {3001u, 3002u, 3003u, 3004u}) total += record(id)->lPoints;
    EXPECT_EQ(total, 0) << "one hand's scores";
    EXPECT_TRUE(r.refused.empty());
    peer.Stop();
  }
}

TEST_F(PeerRoom, LockedTableNeedsItsPassword) {
  StartPeer();
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  // The view's answer when the room asks for the table's password. The request itself succeeds
  // even with a wrong one, because the server is the judge; its refusal clears the pending table,
  // which is what the wait looks for.
  r.view.typedPassword = "wrong";
  ASSERT_TRUE(r.room->RequestSitDown(1, 0));
  ASSERT_TRUE(r.PumpUntil([&] { return r.room->GetPendingTable() == INVALID_TABLE; }));
  EXPECT_EQ(r.view.messages.back(), "桌子密码错误");
  EXPECT_EQ(r.room->GetGrid().GetChairUser(1, 0), nullptr);
  r.view.typedPassword = "sesame";
  ASSERT_TRUE(r.room->RequestSitDown(1, 0));
  ASSERT_TRUE(r.PumpUntil([&] { return r.room->GetOwnUser()->GetUserRecord()->wTableNo == 1; }));
  EXPECT_EQ(r.room->GetGrid().GetChairUser(1, 0), r.room->GetOwnUser());
}

TEST_F(PeerRoom, TwoLobbiesSeeEachOtherChatAndLeave) {
  StartPeer();
  CLinkedRoom a(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(a));
  CLinkedRoom b(peer.Address(), 1002, "other");
  ASSERT_TRUE(Serving(b));
  EXPECT_EQ(b.room->GetRoster().GetUserCount(), 5);
  ASSERT_TRUE(a.PumpUntil([&] { return a.room->GetRoster().SearchUserByUserID(1002) != nullptr; }));
  // Chat is echoed to everybody, the sender too.
  ASSERT_EQ(b.room->SendChatLine("hello all"), enChatSend::Sent);
  ASSERT_TRUE(a.PumpUntil([&] { return !a.chat.lines.empty(); }));
  EXPECT_EQ(a.chat.lines.back(), "chat:bert:hello all");
  ASSERT_TRUE(b.PumpUntil([&] { return !b.chat.lines.empty(); }));
  EXPECT_EQ(b.chat.lines.back(), "chat:bert:hello all");
  // A seat taken by one is seen by the other and refused to it.
  ASSERT_TRUE(b.room->RequestSitDown(4, 0));
  ASSERT_TRUE(a.PumpUntil([&] { return a.room->GetGrid().GetChairUser(4, 0) != nullptr; }));
  // An answered seat request leaves no pending table, whether it was granted or refused.
  ASSERT_TRUE(b.PumpUntil([&] { return b.room->GetPendingTable() == INVALID_TABLE; }));
  EXPECT_FALSE(a.room->CanSitAt(4, 0, false, false));
  // b leaves: a's roster and grid forget it.
  b.client.Close();
  // The closed link alone makes the server announce the leaving; no message asks for it.
  ASSERT_TRUE(a.PumpUntil([&] { return a.room->GetRoster().SearchUserByUserID(1002) == nullptr; }));
  EXPECT_EQ(a.room->GetGrid().GetChairUser(4, 0), nullptr);
}

TEST_F(PeerRoom, HiddenRoomAssignsTheSeat) {
  ASSERT_TRUE(peer.Start(
      "account alice secret 1001 2001 5 0 0 Club\n"
      "room 9210 200 900 3 2 1 1 0\n"
      "roomuser 9210 3001 4001 1 1 0 0 0 0 2 10 5 5 0 0 carl\n"));
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  EXPECT_EQ(r.room->GetHideUserInfo(), 1);
  // In a hiding room another user's name is replaced by a common one, and the server picks the
  // seat. carl holds table 0, chair 0, and a table has 2 chairs here, so alice is put in the chair
  // beside him.
  EXPECT_STREQ(r.room->GetRoster().SearchUserByUserID(3001)->GetUserName(), "游戏用户");
  r.room->OnTableLeftHit(0, 1);
  IUserEntry* own = r.room->GetOwnUser();
  ASSERT_TRUE(r.PumpUntil([&] { return own->GetUserRecord()->wTableNo != INVALID_TABLE; }));
  EXPECT_EQ(own->GetUserRecord()->wTableNo, 0);
  EXPECT_EQ(own->GetUserRecord()->wSeatNo, 1);
}

TEST_F(PeerRoom, HostileModesAreRefusedByTheRoom) {
  struct {
    const char* mode;
    WORD main, sub;  // the message the room refuses
  } const cases[] = {
      {"short-config", RS_GROUP_CONFIG, RS_ROOM_CONFIG},
      {"bad-chairs", RS_GROUP_CONFIG, RS_ROOM_CONFIG},
      {"bad-columns", RS_GROUP_CONFIG, RS_LIST_COLUMNS},
      {"long-chat", RS_GROUP_USER, RS_CHAT},
      {"bad-status", RS_GROUP_USER, RS_USER_STATUS},
      {"whisper-oversized", RS_GROUP_USER, RS_WHISPER},
      {"whisper-no-end", RS_GROUP_USER, RS_WHISPER},
      {"gift-bad", RS_GROUP_PROPERTY, RS_GIFT_SENT},
      {"holdings-bad", RS_GROUP_PROPERTY, RS_PROP_HOLDINGS},
      {"bugle-short", RS_GROUP_PROPERTY, RS_BUGLE_LINE},
      {"right-bad", RS_GROUP_USER, RS_USER_RIGHT},
  };
  // Each mode gets a process of its own, since the mode is fixed by the config at the start. A
  // refused config may keep the room from ever serving, so the test asks for the connection and
  // not for Serving.
  for (const auto& c : cases) {
    CPeerProcess hostile;
    ASSERT_TRUE(hostile.Start(std::string(kRoomConfig) + "roomhostile 9210 " + c.mode + "\n")) << c.mode;
    CLinkedRoom r(hostile.Address(), 1001, "secret");
    ASSERT_TRUE(r.connected) << c.mode;
    r.PumpUntil([&] { return !r.refused.empty(); });
    // Pumping stops at the refused message, so the list holds just that one.
    ASSERT_EQ(r.refused.size(), 1u) << c.mode;
    EXPECT_EQ(r.refused[0].main, c.main) << c.mode;
    EXPECT_EQ(r.refused[0].sub, c.sub) << c.mode;
  }
}

TEST_F(PeerRoom, AnotherUserFirstIsNotTakenForTheOwnUser) {
  StartPeer("roomhostile 9210 own-not-first\n");
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  ASSERT_NE(r.room->GetOwnUser(), nullptr);
  // The model has to find its own entry by user id: here another user's record comes in ahead of
  // alice's.
  EXPECT_EQ(r.room->GetOwnUser()->GetUserID(), 1001u);
  EXPECT_STREQ(r.room->GetOwnUser()->GetUserName(), "alice");
}

TEST_F(PeerRoom, AnotherUsersMemberOrderIsNotTheOwn) {
  StartPeer("roomhostile 9210 member-order-other\n");
  CLinkedRoom s(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(s));
  s.Drain();
  EXPECT_EQ(s.room->GetRoster().SearchUserByUserID(3001)->GetUserRecord()->cbVipLevel, 2);
  EXPECT_EQ(s.view.ownOrder, -1);
}

TEST_F(PeerRoom, SilentServerAnswersNothing) {
  StartPeer("roomhostile 9210 silent\n");
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(r.connected);
  // There is no event to wait for, so half a second of silence stands in for it. The status must
  // still be the one OnSocketLink left in the constructor.
  r.Drain(500);
  EXPECT_EQ(r.room->GetStatus(), ROOM_STATUS_LINKED);
}

// ---- The social side --------------------------------------------------------------------------

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// Records the room takes without breaking the link, and what each leaves.
TEST_F(PeerRoom, HostileSocialRecordsThatAreTakenChangeOnlyWhatTheyMay) {
  const struct {
    const char* mode;
    std::function<void(CLinkedRoom&)> check;
  } cases[] = {
      {"gift-unknown", [](CLinkedRoom& r) {
         for (const std::string& line : r.chat.lines) EXPECT_EQ(line.find("赠送"), std::string::npos) << line;
       }},
      {"flower-table-ragged", [](CLinkedRoom& r) { EXPECT_TRUE(r.view.giftRecords.empty()); }},
      {"prop-table-ragged", [](CLinkedRoom& r) { EXPECT_TRUE(r.view.propRecords.empty()); }},
      {"bugle-no-end", [](CLinkedRoom& r) {
         // Each text ends within its field, on the line the chat shows.
         EXPECT_TRUE(Has(r.chat.lines, "chat:" + std::string(34, 'n') + ":" + std::string(119, 't')))
             << (r.chat.lines.empty() ? "" : r.chat.lines.back());
       }},
      {"right-unknown", [](CLinkedRoom& r) {
         // The right message names an id that nobody has: no entry may be made for it, and alice's
         // own bits stay clear.
         EXPECT_EQ(r.room->GetOwnUser()->GetUserRecord()->dwRestrictBits, 0u);
         EXPECT_EQ(r.room->GetRoster().SearchUserByUserID(0xFFFFFFF0u), nullptr);
       }},
      {"system-no-end", [](CLinkedRoom& r) { EXPECT_TRUE(Has(r.chat.lines, "system:abc")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CPeerProcess hostile;
    ASSERT_TRUE(hostile.Start(std::string(kRoomConfig) + "roomhostile 9210 " + c.mode + "\n"));
    CLinkedRoom r(hostile.Address(), 1001, "secret");
    ASSERT_TRUE(Serving(r));
    r.Drain();
    EXPECT_TRUE(r.refused.empty());
    EXPECT_EQ(r.room->GetStatus(), ROOM_STATUS_SERVING);
    c.check(r);
  }
}

TEST_F(PeerRoom, WhisperToAConfiguredUserIsAnswered) {
  StartPeer();
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  ASSERT_EQ(r.room->SendWhisper(3001, "hello"), enWhisperSend::Sent);
  ASSERT_TRUE(r.PumpUntil([&] { return r.view.whispers.size() >= 2; }));
  EXPECT_EQ(r.view.whispers[0], "hello");
  // The pair is the other user's id and whether the line was sent by alice: the echo first, then
  // carl's answer.
  EXPECT_EQ(r.view.whisperPeers[0], (std::pair<DWORD, bool>{3001, true}));
  EXPECT_EQ(r.view.whispers[1], "收到：hello");
  EXPECT_EQ(r.view.whisperPeers[1], (std::pair<DWORD, bool>{3001, false}));
}

std::size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
  std::size_t n = 0;
  for (const std::string& l : lines) n += l == line ? 1 : 0;
  return n;
}

TEST_F(PeerRoom, WhisperToAUserWhoLeftIsNeitherEchoedNorDelivered) {
  StartPeer();
  CLinkedRoom alice(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(alice));
  {
    // bert's lobby lives in this block; leaving it ends his link, and the wait after it lets
    // alice's model hear of that.
    CLinkedRoom bert(peer.Address(), 1002, "other");
    ASSERT_TRUE(Serving(bert));
    ASSERT_TRUE(alice.PumpUntil([&] { return alice.room->GetRoster().SearchUserByUserID(1002) != nullptr; }));
  }
  ASSERT_TRUE(alice.PumpUntil([&] { return alice.room->GetRoster().SearchUserByUserID(1002) == nullptr; }));
  // The room itself sends nothing to a user it knows has gone.
  EXPECT_EQ(alice.room->SendWhisper(1002, "hello"), enWhisperSend::PeerGone);
  const std::string gone = "system:目标玩家已经离开，信息发送失败！";
  // The local refusal above may have written the same line, so the server's answers are counted
  // from here instead of looked up.
  const std::size_t before = CountOf(alice.chat.lines, gone);
  // A whisper that left before the room heard of the leaving (sent here by hand), and one to an
  // id that was never in the room: the server says the user has gone and echoes nothing.
  for (DWORD target : {DWORD(1002), DWORD(777)}) {
    tagChatLine line{};
    // Six bytes: the five letters and the terminator. The message is cut after them, to the head
    // plus 6, and does not carry the rest of the text field.
    line.wTextLen = 6;
    line.dwSenderID = 1001;
    line.dwTargetID = target;
    std::memcpy(line.szText, "hello", 6);
    alice.client.Send(RS_GROUP_USER, RS_WHISPER, &line, WORD(RS_CHAT_HEAD + 6));
  }
  ASSERT_TRUE(alice.PumpUntil([&] { return CountOf(alice.chat.lines, gone) == before + 2; })) << before;
  alice.Drain();
  EXPECT_TRUE(alice.view.whispers.empty());
  EXPECT_TRUE(alice.refused.empty());
}

TEST_F(PeerRoom, WhisperFromAnUnknownIdShowsNothing) {
  StartPeer("roomhostile 9210 whisper-bad-id\n");
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  r.Drain();
  EXPECT_TRUE(r.refused.empty());
  EXPECT_TRUE(r.view.whispers.empty());
}

TEST_F(PeerRoom, GiftIsAnnouncedToEveryoneInTheRoomWithItsCharm) {
  StartPeer("roomgifts 9210 1\n");
  CLinkedRoom alice(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(alice));
  CLinkedRoom bert(peer.Address(), 1002, "other");
  ASSERT_TRUE(Serving(bert));
  // The gift table comes after the logon: the bar has every gift.
  ASSERT_TRUE(bert.PumpUntil([&] { return bert.view.giftRecords.size() == std::size_t(RS_GIFT_COUNT); }));
  EXPECT_TRUE(bert.PumpUntil([&] { return bert.view.propRecords.size() == 3u; }));
  // A charm of 3 a piece: the three pieces sent below make the 9 points that the notice names.
  EXPECT_EQ(bert.room->GetGiftCharm(2), 3);
  // The own holdings follow the tables and become the own user's props.
  ASSERT_TRUE(bert.PumpUntil([&] { return bert.room->GetOwnUser()->GetUserRecord()->dwOwnedProps[12] == 25; }));
  EXPECT_EQ(bert.room->GetOwnUser()->GetUserRecord()->dwOwnedProps[0], 1u);
  ASSERT_TRUE(alice.PumpUntil([&] { return alice.room->GetRoster().SearchUserByUserID(1002) != nullptr; }));
  ASSERT_EQ(alice.room->SendGift(1002, 2, 3), enGiftSend::Sent);
  ASSERT_TRUE(bert.PumpUntil([&] { return Has(bert.chat.lines, "notice: 魅力值增加 9 点！"); }));
  EXPECT_TRUE(Has(bert.chat.lines, "notice:[alice]"));
  EXPECT_TRUE(Has(bert.chat.lines, "picture:3"));
  ASSERT_TRUE(alice.PumpUntil([&] { return Has(alice.chat.lines, "notice:，共3朵 ，恭喜 [ bert ]"); }));
  // The server refuses a gift to oneself, whatever the client let through.
  const tagGiftSent self{RS_GIFT_KIND, {}, 1001, 1001, 1, 1};
  // Sent as raw bytes because the point is the server's own check; sender and target are both
  // 1001.
  alice.client.Send(RS_GROUP_PROPERTY, RS_GIFT_SENT, &self, sizeof(self));
  EXPECT_TRUE(alice.PumpUntil([&] { return Has(alice.chat.lines, "system:赠送失败"); }));
}

TEST_F(PeerRoom, BugleIsHeardInASecondRoom) {
  StartPeer("room 9211 200 901 2 4 1 0 0\n");
  CLinkedRoom alice(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(alice));
  // The second room is served by the same process on its own port, 9211, and bert joins that one.
  CLinkedRoom bert(peer.Address(), 1002, "other", 9211);
  ASSERT_TRUE(Serving(bert));
  ASSERT_EQ(alice.room->SendBugle("大家好"), enBugleSend::Sent);
  ASSERT_TRUE(bert.PumpUntil([&] { return Has(bert.chat.lines, "chat:alice:大家好"); }));
  EXPECT_TRUE(Has(bert.chat.lines, "picture:0"));
  EXPECT_EQ(bert.view.bugleSounds, 1);
  EXPECT_TRUE(alice.PumpUntil([&] { return alice.view.bugleSounds == 1; }));
}

TEST_F(PeerRoom, AdministrationIsRefusedWithoutTheMasterBit) {
  StartPeer("roommaster 9210 1001 512\n");  // warnings only
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  const DWORD carl = 3001;
  // Goes out through the link and not through the model, so that the server is the one to refuse.
  r.link.Send(RS_GROUP_MANAGE, RS_KICK_USER, &carl, sizeof(carl));
  ASSERT_TRUE(r.PumpUntil([&] { return Has(r.chat.lines, "system:没有管理权限"); }));
  r.Drain();
  EXPECT_NE(r.room->GetRoster().SearchUserByUserID(carl), nullptr);
}

TEST_F(PeerRoom, MasterKicksAUserAndTheRoomShowsIt) {
  // The bits add up to 800 and are written in decimal, as the config line has it. Unlike the 512
  // of the previous test, they include what kicking needs.
  StartPeer("roommaster 9210 1001 " + std::to_string(0x20 | 0x100 | 0x200) + "\n");
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  const DWORD carl = 3001;
  r.link.Send(RS_GROUP_MANAGE, RS_LOOKUP_IP, &carl, sizeof(carl));
  ASSERT_TRUE(r.PumpUntil([&] { return Has(r.chat.lines, "system:[ carl ] 的 IP 地址：127.0.0.1"); }));
  r.link.Send(RS_GROUP_MANAGE, RS_KICK_USER, &carl, sizeof(carl));
  ASSERT_TRUE(r.PumpUntil([&] { return r.room->GetRoster().SearchUserByUserID(carl) == nullptr; }));
  EXPECT_TRUE(r.PumpUntil([&] { return Has(r.chat.lines, "system:已踢出 [ carl ]"); }));
  // The table's chair is free again.
  EXPECT_EQ(r.room->GetGrid().GetChairUser(2, 0), nullptr);
}

}  // namespace

// ---- automatic users ----

namespace {

// A seat request as the lobby's would be, sent past the lobby's own checks (it never asks for a
// taken chair).
bool SendSeat(CLinkedRoom& r, WORD sub, WORD table, WORD chair) {
  // BuildSeatRequest returns the size to send. sub makes the same body a request to sit or to look
  // on.
  tagSeatRequest request;
  const WORD size = BuildSeatRequest(table, chair, "", &request);
  return r.client.Send(RS_GROUP_USER, sub, &request, size);
}

IUserEntry* ChairUser(CLinkedRoom& r, WORD table, WORD chair) { return r.room->GetGrid().GetChairUser(table, chair); }

// An empty chair gives a null user, which counts as not automatic, so the waits can ask about a
// chair at any time.
bool IsAutomatic(IUserEntry* u) { return u != nullptr && peer::IsRobotUserId(u->GetUserID()); }

}  // namespace

// Two names of the automatic users' list are left free (every other is a configured user's): the
// users the room brings in for a table's empty chairs have those, and a record of their own.
TEST_F(PeerRoom, AutomaticUsersTakeTheEmptyChairsWhenAPlayerSitsAndLeaveWithIt) {
  std::string config =
      "account alice secret 1001 2001 5 0 0 Club\n"
      "room 9210 101 900 4 3 1 0 0\n"
      "roomgame 9210 ddz seed=5 think=0 deal=0 pause=0\n"
      "roomuser 9210 3001 4001 1 1 0 0 1 1 2 100 5 5 0 0 carl\n";
  // The configured users get ids from 4000 on and no seat. With every name but 5 and 6 in use, the
  // room has just two names to give, and a third automatic user at the same time would need a name
  // outside the list.
  const std::size_t names = peer::CRobotRoster::NameCount();
  for (std::size_t i = 0; i < names; ++i)
    if (i != 5 && i != 6)
      config += "roomuser 9210 " + std::to_string(4000 + i) + " 0 1 1 0 0 65535 65535 1 0 0 0 0 0 " +
                peer::CRobotRoster::NameAt(i) + "\n";
  ASSERT_TRUE(peer.Start(config));
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  const int before = r.room->GetRoster().GetUserCount();
  // All list names but two, plus carl and alice.
  EXPECT_EQ(before, int(names) - 2 + 2);
  for (WORD t = 0; t < 4; ++t)
    for (WORD c = 0; c < 3; ++c) EXPECT_FALSE(IsAutomatic(ChairUser(r, t, c))) << "nobody sits yet";

  ASSERT_TRUE(r.room->RequestSitDown(1, 0));
  // It arrives, sits down and says ready, as a user would.
  ASSERT_TRUE(r.PumpUntil(
      [&] { return IsAutomatic(ChairUser(r, 1, 2)) && ChairUser(r, 1, 2)->GetUserRecord()->cbState == PLAYER_READY; }));
  IUserEntry* carl = r.room->GetRoster().SearchUserByUserID(3001);
  EXPECT_EQ(ChairUser(r, 1, 1), carl);
  EXPECT_EQ(ChairUser(r, 1, 0), r.room->GetOwnUser());
  IUserEntry* robot = ChairUser(r, 1, 2);
  // Kept by value: the entry goes when the user leaves, and the id is looked up after that.
  const DWORD robotId = robot->GetUserID();
  const tagUserData* d = robot->GetUserRecord();
  const std::string name = robot->GetUserName();
  EXPECT_TRUE(name == peer::CRobotRoster::NameAt(5) || name == peer::CRobotRoster::NameAt(6)) << name;
  EXPECT_EQ(d->wTableNo, 1);
  EXPECT_EQ(d->wSeatNo, 2);
  EXPECT_EQ(d->cbState, PLAYER_READY);
  EXPECT_LT(d->wAvatar, peer::kRobotFaceCount);
  EXPECT_GE(d->lWins + d->lLosses + d->lDraws, 20);
  EXPECT_EQ(r.room->GetRoster().GetUserCount(), before + 1);
  // The game client hears of it as of any user at its table.
  r.Drain(300);
  EXPECT_NE(std::find(r.game.users.begin(), r.game.users.end(), robotId), r.game.users.end());
  bool seatedState = false;
  for (const auto& s : r.game.states) seatedState |= s.id == robotId && s.table == 1;
  EXPECT_TRUE(seatedState);
  for (WORD t : {0, 2, 3})
    for (WORD c = 0; c < 3; ++c) EXPECT_EQ(ChairUser(r, t, c), nullptr) << t << "/" << c;

  // Moving to an empty table: the old table's automatic user leaves the room, the new table's
  // two empty chairs fill with the two free names.
  ASSERT_TRUE(r.room->RequestSitDown(0, 0));
  ASSERT_TRUE(r.PumpUntil([&] { return IsAutomatic(ChairUser(r, 0, 1)) && IsAutomatic(ChairUser(r, 0, 2)); }));
  EXPECT_EQ(r.room->GetRoster().SearchUserByUserID(robotId), nullptr);
  EXPECT_EQ(ChairUser(r, 1, 2), nullptr);
  EXPECT_EQ(ChairUser(r, 1, 1), carl);
  EXPECT_NE(ChairUser(r, 0, 1)->GetUserID(), ChairUser(r, 0, 2)->GetUserID());
  EXPECT_NE(std::string(ChairUser(r, 0, 1)->GetUserName()), ChairUser(r, 0, 2)->GetUserName());
  // Two free names have now served three users, so the name of the one that left must have been
  // given back.
  for (WORD c : {1, 2}) {
    const std::string n = ChairUser(r, 0, c)->GetUserName();
    EXPECT_TRUE(n == peer::CRobotRoster::NameAt(5) || n == peer::CRobotRoster::NameAt(6)) << n;
  }
  EXPECT_EQ(r.room->GetRoster().GetUserCount(), before + 2);

  // Standing up empties the table: both leave.
  ASSERT_TRUE(r.client.Send(RS_GROUP_USER, RS_STAND_UP, nullptr, 0));
  ASSERT_TRUE(r.PumpUntil([&] { return r.room->GetRoster().GetUserCount() == before; }));
  for (WORD t = 0; t < 4; ++t)
    for (WORD c = 0; c < 3; ++c) EXPECT_FALSE(IsAutomatic(ChairUser(r, t, c))) << t << "/" << c;
  EXPECT_EQ(ChairUser(r, 1, 1), carl);
  EXPECT_TRUE(r.refused.empty());
}

// A real user takes an automatic user's chair at a table that is not playing; at a playing table
// the chair stays taken; a player who leaves during a game leaves its chair to a new one.
TEST_F(PeerRoom, ARealUserTakesTheChairOfAnAutomaticUser) {
  ASSERT_TRUE(peer.Start(
      "account alice secret 1001 2001 5 0 0 Club\n"
      "account bert other 1002 2002 6 0 0 Club\n"
      "account cara third 1003 2003 7 0 0 Club\n"
      "room 9210 101 900 4 3 1 0 0\n"
      "roomgame 9210 ddz seed=5 think=0 deal=0 pause=0\n"));
  CLinkedRoom a(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(a));
  ASSERT_TRUE(a.room->RequestSitDown(0, 0));
  ASSERT_TRUE(a.PumpUntil([&] { return IsAutomatic(ChairUser(a, 0, 1)) && IsAutomatic(ChairUser(a, 0, 2)); }));
  const DWORD first = ChairUser(a, 0, 1)->GetUserID(), second = ChairUser(a, 0, 2)->GetUserID();
  // A lobby that comes later sees them in their chairs.
  CLinkedRoom b(peer.Address(), 1002, "other");
  ASSERT_TRUE(Serving(b));
  ASSERT_NE(ChairUser(b, 0, 1), nullptr);
  EXPECT_EQ(ChairUser(b, 0, 1)->GetUserID(), first);
  EXPECT_EQ(ChairUser(b, 0, 1)->GetUserRecord()->cbState, PLAYER_READY);
  EXPECT_FALSE(b.room->CanSitAt(0, 1, false, false)) << "the lobby shows the chair taken";

  // bert's own model would not ask for a chair it shows as taken, so the request is sent directly.
  ASSERT_TRUE(SendSeat(b, RS_SIT_DOWN, 0, 1));
  ASSERT_TRUE(b.PumpUntil([&] { return ChairUser(b, 0, 1) == b.room->GetOwnUser(); }));
  // By the time bert is seated in his own lobby, the leaving has been read as well: the server has
  // to send it first.
  EXPECT_EQ(b.room->GetRoster().SearchUserByUserID(first), nullptr) << "it left the room";
  ASSERT_TRUE(a.PumpUntil([&] { return a.room->GetRoster().SearchUserByUserID(first) == nullptr; }));
  a.Drain(300);
  ASSERT_NE(ChairUser(a, 0, 1), nullptr);
  EXPECT_EQ(ChairUser(a, 0, 1)->GetUserID(), 1002u);
  ASSERT_NE(ChairUser(a, 0, 2), nullptr);
  EXPECT_EQ(ChairUser(a, 0, 2)->GetUserID(), second) << "the other one stays";
  EXPECT_TRUE(b.view.messages.empty());

  // Both say ready: the table plays, and a third user cannot take the automatic chair now.
  ASSERT_TRUE(a.client.Send(101, 2, nullptr, 0));
  ASSERT_TRUE(b.client.Send(101, 2, nullptr, 0));
  ASSERT_TRUE(a.PumpUntil([&] { return a.room->GetGrid().QueryPlayFlag(0); }));
  CLinkedRoom c(peer.Address(), 1003, "third");
  ASSERT_TRUE(Serving(c));
  ASSERT_TRUE(SendSeat(c, RS_SIT_DOWN, 0, 2));
  ASSERT_TRUE(c.PumpUntil([&] { return !c.view.messages.empty(); }));
  EXPECT_EQ(c.view.messages.back(), "游戏已经开始了");
  ASSERT_NE(ChairUser(c, 0, 2), nullptr);
  EXPECT_EQ(ChairUser(c, 0, 2)->GetUserID(), second);

  // bert's link goes during the game: its chair is the automatic player's, with a user of its own.
  b.client.Close();
  // The state is part of the condition: the newcomer must play on in the running game, not sit
  // down as ready for the next one.
  ASSERT_TRUE(a.PumpUntil([&] {
    return IsAutomatic(ChairUser(a, 0, 1)) && ChairUser(a, 0, 1)->GetUserRecord()->cbState == PLAYER_PLAYING;
  }));
  EXPECT_NE(ChairUser(a, 0, 1)->GetUserID(), first) << "a new id";
  EXPECT_EQ(ChairUser(a, 0, 2)->GetUserID(), second);
  EXPECT_TRUE(a.refused.empty());
}

// In a hiding room the server's choice of a chair takes an automatic user's first, so users
// who come meet at the table where somebody waits.
TEST_F(PeerRoom, HiddenRoomSeatsTheNextUserInAnAutomaticUsersChair) {
  ASSERT_TRUE(peer.Start(
      "account alice secret 1001 2001 5 0 0 Club\n"
      "account bert other 1002 2002 6 0 0 Club\n"
      "room 9210 101 900 4 3 1 1 0\n"
      "roomgame 9210 ddz seed=5 think=0 deal=0 pause=0\n"));
  CLinkedRoom a(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(a));
  // The two invalid values leave table and chair to the server.
  ASSERT_TRUE(SendSeat(a, RS_SIT_DOWN, INVALID_TABLE, INVALID_CHAIR));
  IUserEntry* own = a.room->GetOwnUser();
  ASSERT_TRUE(a.PumpUntil([&] { return own->GetUserRecord()->wTableNo == 0; }));
  const WORD ownChair = own->GetUserRecord()->wSeatNo;
  ASSERT_TRUE(a.PumpUntil([&] {
    // Each true adds 1; with three chairs and alice in one, 2 means the table is full.
    int n = 0;
    for (WORD c = 0; c < 3; ++c) n += IsAutomatic(ChairUser(a, 0, c));
    return n == 2;
  }));
  CLinkedRoom b(peer.Address(), 1002, "other");
  ASSERT_TRUE(Serving(b));
  ASSERT_TRUE(SendSeat(b, RS_SIT_DOWN, INVALID_TABLE, INVALID_CHAIR));
  IUserEntry* bert = b.room->GetOwnUser();
  ASSERT_TRUE(b.PumpUntil([&] { return bert->GetUserRecord()->wTableNo != INVALID_TABLE; }));
  // At table 0 every chair was in use, so bert can get in there only by taking an automatic user's
  // place.
  EXPECT_EQ(bert->GetUserRecord()->wTableNo, 0);
  EXPECT_NE(bert->GetUserRecord()->wSeatNo, ownChair);
  ASSERT_TRUE(a.PumpUntil([&] {
    int n = 0;
    for (WORD c = 0; c < 3; ++c) n += IsAutomatic(ChairUser(a, 0, c));
    return n == 1;
  }));
}

// Every game's table plays its automatic users' chairs: a watcher at a table of automatic users
// sees whole games, and each game's result changes their scores, zero in sum.
class PeerRoomGame : public PeerRoom, public ::testing::WithParamInterface<const char*> {};

TEST_P(PeerRoomGame, AutomaticUsersPlayAndTheirScoresChange) {
  const std::string game = GetParam();
  const WORD chairs = game == "ddz" ? 3 : 4;
  ASSERT_TRUE(peer.Start("account alice secret 1001 2001 5 0 0 Club\n"
                         "room 9210 101 900 4 " + std::to_string(chairs) + " 1 0 0\n"
                         "roomgame 9210 " + game + " seed=3 think=0 deal=0 pause=0 open=1 pairs=4\n"));
  CLinkedRoom r(peer.Address(), 1001, "secret");
  ASSERT_TRUE(Serving(r));
  ASSERT_TRUE(r.room->RequestSitDown(0, 0));
  ASSERT_TRUE(r.PumpUntil([&] { return IsAutomatic(ChairUser(r, 0, 1)); }));
  // Looking on at an automatic chair: the own chair gets one too, and the table plays on its own.
  ASSERT_TRUE(SendSeat(r, RS_LOOK_ON, 0, 1));
  ASSERT_TRUE(r.PumpUntil([&] { return IsAutomatic(ChairUser(r, 0, 0)); }));
  std::vector<DWORD> ids;
  std::vector<LONG> points, games;
  // Automatic users come with points and games already in their records, so the values are taken
  // down now and the results are measured against them.
  for (WORD c = 0; c < chairs; ++c) {
    IUserEntry* u = ChairUser(r, 0, c);
    ASSERT_TRUE(IsAutomatic(u)) << c;
    const tagUserData* d = u->GetUserRecord();
    ids.push_back(u->GetUserID());
    points.push_back(d->lPoints);
    games.push_back(d->lWins + d->lLosses + d->lDraws);
  }
  // Looks the user up anew by id at each call and so holds no pointer while messages are read.
  auto record = [&](WORD c) { return r.room->GetRoster().SearchUserByUserID(ids[c])->GetUserRecord(); };
  auto played = [&] {
    // Exactly one game more, for all of them: after a second game the check would no longer hold.
    for (WORD c = 0; c < chairs; ++c)
      if (record(c)->lWins + record(c)->lLosses + record(c)->lDraws != games[c] + 1) return false;
    return true;
  };
  // After the game they are ready for the next one.
  auto ready = [&] {
    for (WORD c = 0; c < chairs; ++c)
      if (record(c)->cbState != PLAYER_READY) return false;
    return true;
  };
  // The three conditions together mark the pause between two games. The scores may be in before
  // the play flag drops and the users say ready, and the checks below need the whole picture.
  ASSERT_TRUE(r.PumpUntil([&] { return played() && !r.room->GetGrid().QueryPlayFlag(0) && ready(); }, 40000));
  LONG total = 0;
  for (WORD c = 0; c < chairs; ++c) {
    total += record(c)->lPoints - points[c];
    EXPECT_EQ(ChairUser(r, 0, c)->GetUserID(), ids[c]) << "nobody changed chairs";
  }
  EXPECT_EQ(total, 0) << "one game's scores";
  EXPECT_EQ(r.game.tablePlaying, (std::vector<bool>{true, false}));
  for (DWORD id : ids) EXPECT_NE(std::find(r.game.scores.begin(), r.game.scores.end(), id), r.game.scores.end());
  // The watcher goes: nobody is at the table, so they leave once no game runs there.
  ASSERT_TRUE(r.client.Send(RS_GROUP_USER, RS_STAND_UP, nullptr, 0));
  // The next game may have begun by now, and they stay until it is over, hence the long wait.
  ASSERT_TRUE(r.PumpUntil([&] {
    for (DWORD id : ids)
      if (r.room->GetRoster().SearchUserByUserID(id) != nullptr) return false;
    return true;
  }, 40000));
  for (WORD c = 0; c < chairs; ++c) EXPECT_EQ(ChairUser(r, 0, c), nullptr);
  EXPECT_TRUE(r.refused.empty());
}

// The last argument names each case after its game, so a single one can be picked by name, such as
// the case ending in ddz.
INSTANTIATE_TEST_SUITE_P(EveryGame, PeerRoomGame,
                         ::testing::Values("ddz", "fer", "kmj", "dmj", "bmj", "halvista", "ravedor", "tile"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
