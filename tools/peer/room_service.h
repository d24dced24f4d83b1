// A room server of the test peer: the room logon, the configuration burst, users arriving and
// leaving (connected ones and configured ones without a connection), tables and chairs, sit,
// stand and look-on with the seat checks' answers, chat and whispers, and a scripted game
// scenario relayed to and from the game client. Hostile modes (roomhostile) break it on purpose:
//   error               every logon is answered with 1/101
//   silent              the logon is not answered
//   short-config        3/100 of 15 bytes
//   bad-chairs          3/100 announcing 101 chairs a table
//   bad-columns         3/103 whose count claims one column more than follows
//   own-not-first       a configured user arrives before the own user
//   long-chat           after the logon, a chat line of 129 text bytes
//   member-order-other  after the logon, 2/105 for another user (order 2)
//   bad-status          after the logon, 2/101 of 11 bytes
//   whisper-oversized   after the logon, a whisper of 16 + 129 bytes from the first configured user
//   whisper-bad-id      after the logon, a whisper from a user id nobody has
//   whisper-no-end      after the logon, a whisper whose text has no NUL
//   gift-bad            after the logon, 102/501 of 15 bytes
//   gift-unknown        after the logon, a gift from a user id nobody has and one of index 11
//   flower-table-ragged after the logon, 102/500 of 21 bytes (not whole records)
//   prop-table-ragged   after the logon, 102/553 of 100 bytes (not whole records)
//   holdings-bad        after the logon, 102/552 of 51 bytes
//   bugle-short         after the logon, 102/554 of 159 bytes
//   bugle-no-end        after the logon, a bugle line whose name and text have no NUL
//   right-bad           after the logon, 2/104 of 7 bytes
//   right-unknown       after the logon, 2/104 for a user id nobody has
//   system-no-end       after the logon, 10/100 whose text has no NUL
//
// Social side: a whisper to a configured user is answered by that user ("收到：" and the text);
// a whisper to a user who is not in the room is not echoed: the sender gets that user's leaving
// (2/101, status 0) and the system line "目标玩家已经离开，信息发送失败！";
// gifts (102/501) are checked and announced to the room; a bugle line (102/554) is heard in
// every room of the peer; the administration group (5) is answered only with the master bit
// each request needs (roommaster gives an account its bits): a warning reaches its target, a
// system message the room, an IP lookup is answered, kick and freeze take the user out of the
// room, rights are set and announced (2/104), room options are acknowledged. With roomgifts the
// gift and prop tables (102/500 and 102/553) and the own prop holdings (102/552, 2 x slot + 1)
// follow the logon.
//
// Scenario steps (roomstep / roomscript), run for a connection once its user sits down:
//   send <main> <sub> [hex body]    a message to the client
//   expect <main> <sub> [hex body]  wait for this game message from the client (any body
//                                   when none is given); anything else is answered with a
//                                   system line "script: expected ..." and the step stays
//   start | end                     the table starts or stops playing (4/101 and statuses)
//   score <points>                  2/102 for the user with these points
//   mark <label>                    a line "mark <label> <microseconds> <refused>" on the peer's
//                                   output and in the record: the monotonic clock, and how many
//                                   messages this connection's expect steps refused so far
//
// A room with a roomgame line plays the game on every table instead (game_table.h): sitting
// down or looking on puts the user at the table's game, the game messages of main 100 and 101
// go to it, its messages go to the table's users, and its results change the users' scores.
// A chair no connected user holds (empty, or a configured user) is an automatic player; while
// somebody is at a table or its game runs, every empty chair of it holds an automatic user of
// room_robots.h: it arrives (2/100, in the room), sits (2/101 seated, then ready, or playing
// when the table plays) and leaves the room (2/101, status 0) once nobody is at the table and
// no game runs there. A sit request for the chair of an automatic user at a table that is not
// playing takes the chair: the automatic user leaves the room first. In a hiding room a sit
// without a chair takes an automatic user's chair first, so users who come meet at one table.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "tools/peer/face_service.h"
#include "tools/peer/game_table.h"
#include "tools/peer/peer_config.h"
#include "tools/peer/peer_server.h"
#include "tools/peer/room_robots.h"

class CRoomService : public IPeerService, public peer::ITableHost {
 public:
  // `faces`: the logon server's custom faces, whose versions the users carry (null: none).
  CRoomService(const tagPeerConfig& config, const tagPeerRoom& room, CPeerServer& server,
               const CPeerFaces* faces = nullptr);
  ~CRoomService() override;

  // One scenario step, read once when the room is made (bodies of thousands of bytes are
  // common; reading their hex on every visit would cost more than the relay being tested).
  struct tagStep {
    std::string verb;  // empty: the line could not be read
    unsigned long main = 0, sub = 0;
    std::vector<BYTE> body;
    bool anyBody = true;
    long points = 0;
    std::string label;
  };

  void OnAccept(CPeerConnection& connection) override;
  void OnMessage(CPeerConnection& connection, WORD main, WORD sub, const BYTE* body, WORD size) override;
  void OnClosed(CPeerConnection& connection) override;
  void OnTick(std::uint64_t nowMs) override;

 private:
  struct tagUser {
    tagPeerRoomUser data;
    CPeerConnection* connection = nullptr;  // null: a configured user without a link
    std::size_t step = 0;                   // scenario position
    bool scriptRunning = false;
    DWORD restrictBits = 0;
    std::size_t refused = 0;                // messages the expect steps did not take
    bool robot = false;                     // an automatic user the room brought in
  };

  void OnLogon(CPeerConnection& connection, const BYTE* body, WORD size);
  void OnSeat(CPeerConnection& connection, tagUser& user, WORD sub, const BYTE* body, WORD size);
  void OnChat(tagUser& user, WORD sub, const BYTE* body, WORD size);
  void OnGame(tagUser& user, WORD main, WORD sub, const BYTE* body, WORD size);
  void OnProperty(CPeerConnection& connection, tagUser& user, WORD sub, const BYTE* body, WORD size);
  void OnManage(CPeerConnection& connection, tagUser& user, WORD sub, const BYTE* body, WORD size);
  void RemoveUser(DWORD userId);
  // Every room of the peer, for the bugle.
  static std::vector<CRoomService*>& AllRooms();
  void SendHostileWhispers(CPeerConnection& connection, DWORD ownId);
  void SendHostileSocial(CPeerConnection& connection, DWORD ownId);
  void RunScript(tagUser& user);
  void SetTablePlaying(WORD table, bool playing);
  // Brings automatic users into the table's empty chairs while it needs them, else takes its
  // automatic users out.
  void UpdateRobots(WORD table);
  void BringRobot(WORD table, WORD chair);
  void RemoveRobot(DWORD userId);

  void SendArrival(CPeerConnection& to, const tagUser& user);
  void SendStatus(CPeerConnection& to, const tagUser& user);
  void Broadcast(WORD main, WORD sub, const void* body, WORD size, const CPeerConnection* except = nullptr);
  void BroadcastStatus(const tagUser& user);
  void Refuse(CPeerConnection& to, const char* text);
  void Notice(CPeerConnection& to, const std::string& text);
  tagUser* UserOf(const CPeerConnection& connection);
  tagUser* UserById(DWORD id);
  tagUser* UserAt(WORD table, WORD chair);
  bool Hostile(const char* mode) const { return room_.hostile == mode; }
  peer::CGameTable* TableOf(const tagUser& user);

  // peer::ITableHost
  void SendToUser(DWORD userId, WORD main, WORD sub, const void* body, WORD size) override;
  void OnTablePlaying(WORD table, bool playing) override;
  void OnUserReady(WORD table, DWORD userId) override;
  void OnGameScores(WORD table, const std::vector<LONG>& scores) override;

  const tagPeerConfig& config_;
  const CPeerFaces* faces_;
  tagPeerRoom room_;
  CPeerServer& server_;
  std::list<tagUser> users_;  // stable: handlers keep references across arrivals
  std::vector<BYTE> locked_;
  std::vector<BYTE> playing_;
  std::vector<std::unique_ptr<peer::CGameTable>> tables_;  // empty without a roomgame line
  std::vector<tagStep> steps_;                             // room_.script, read
  peer::CRobotRoster robots_;
};
