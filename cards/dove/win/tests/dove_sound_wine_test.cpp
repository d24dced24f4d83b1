// Dove.exe plays a game against a harness lobby side (the lobby's real rendezvous block, process
// start and copy-data channel) while dove_sound_wine_test.sh records the sound server's output.
// The harness writes when it sent each message that has a sound, and which, to the file named by
// DOVE_SOUND_TIMELINE; the script checks the recording against it. Without a server
// (DOVE_SOUND_DEVICE=none) the same game must run as fast, with no device at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cards/dove/game/tests/dove_fixtures.h"
#include "lobby/channel/win/testing/game_client_harness.h"
#include "lobby/channel/win/client_process.h"
#include "platform/winui/wnd.h"
#include "tools/drive/win/drive.h"
#include "wire/frame_messages.h"

#include <mmsystem.h>

namespace {

using clientharness::CGameClientTest;
using clientharness::kViewId;
using clientharness::PumpFor;
using clientharness::PumpOnce;
using clientharness::Room;
using clientharness::User;
using namespace dove;
namespace fx = dove::testing;
using dove::testing::Bytes;
using dove::testing::Hands;

const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);
const char kProgram[] = "Dove.exe";
const wchar_t kProfileKey[] = L"Software\\PelmirantGame\\Dove";
constexpr DWORD kOwnId = 1001;

// How long it took, in ms, until done() held; -1 when it never did within `ms`.
long PumpUntil(const std::function<bool()>& done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return -1;
    PumpOnce(5);
  }
  return long(GetTickCount() - start);
}

// Wall-clock milliseconds since 1970: the script's clock for the start of the recording.
long long UnixMs() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const long long t = (static_cast<long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return (t - 116444736000000000LL) / 10000;
}

const Bytes kOwnHand = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                        0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x12, 0x13, 0x4F};
const Bytes kBack = {0x33, 0x34, 0x4E};
// Four fives in the left chair's hand: the bomb.
const Bytes kBomb = {0x05, 0x15, 0x25, 0x35};

class DoveSoundGame : public CGameClientTest {
 protected:
  const char* Program() const override { return kProgram; }
  DWORD OwnId() const override { return kOwnId; }
  tagClientRoomInfo RoomInfo() const override { return Room(kProgram, 1, 2, 2, 3, "斗地主"); }
  std::vector<tagUserData> Users() const override {
    return {User(kOwnId, "自己", 4, 1, PLAYER_SEATED), User(1002, "左家", 4, 0, PLAYER_READY),
            User(1003, "右家", 4, 2, PLAYER_SEATED)};
  }

  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kProfileKey);
    const char* timeline = std::getenv("DOVE_SOUND_TIMELINE");
    ASSERT_NE(timeline, nullptr) << "run by dove_sound_wine_test.sh";
    m_timeline = std::fopen(timeline, "w");
    ASSERT_NE(m_timeline, nullptr) << timeline;
    const char* device = std::getenv("DOVE_SOUND_DEVICE");
    m_silent = device != nullptr && std::strcmp(device, "none") == 0;
    CGameClientTest::SetUp();
  }

  void TearDown() override {
    CGameClientTest::TearDown();
    RegDeleteTreeW(HKEY_CURRENT_USER, kProfileKey);
    if (m_timeline != nullptr) std::fclose(m_timeline);
  }

  // A moment of the game: when the harness sent it and what should sound from then on ("-":
  // nothing), until the next moment.
  void Mark(const char* moment, const char* sound) {
    std::fprintf(m_timeline, "%lld %s %s\n", UnixMs(), moment, sound);
    std::fflush(m_timeline);
  }
  // A measured time, printed and kept in the timeline for the report.
  void Took(const char* what, long ms, long bound) {
    std::printf("%s: %ld ms (bound %ld ms)\n", what, ms, bound);
    std::fprintf(m_timeline, "# %s %ld ms\n", what, ms);
    std::fflush(m_timeline);
    EXPECT_GE(ms, 0) << what << " never happened";
    EXPECT_LE(ms, bound) << what;
  }

  // A click with no pumping after it: the times are measured from it.
  bool Click(WORD id) { return drive::ClickControl(Button(id), true); }
  // Time from now until Dove sent the request.
  long Answer(WORD main, WORD sub, const Bytes* body = nullptr) {
    return PumpUntil([&] { return m_link.Saw(main, sub, body); }, 10000);
  }

  FILE* m_timeline = nullptr;
  bool m_silent = false;
};

// Generous bounds: a plain start under Wine takes a second or two and an answer a few tens of
// ms; a sound device that hangs costs seconds (10 s were seen once when opening one).
constexpr long kStartBound = 8000;
constexpr long kAnswerBound = 1500;
// The deal animation is 17 ticks of 120 ms before the call buttons show.
constexpr long kDealBound = 17 * 120 + kAnswerBound;

TEST_F(DoveSoundGame, AWholeGameSoundsAtItsMoments) {
  const UINT devices = waveOutGetNumDevs();
  std::printf("wave output devices: %u\n", devices);
  if (m_silent)
    ASSERT_EQ(devices, 0u) << "the run without a server has a device";
  else
    ASSERT_GE(devices, 1u) << "the run with a server has no device";

  Mark("launch", "-");
  const DWORD launched = GetTickCount();
  ASSERT_EQ(m_channel.LaunchGameClient(), LAUNCH_STARTED);
  Took("start to the first request", Answer(frame::GF_MAIN_FRAME, frame::GF_INFO_REQUEST), kStartBound);
  ASSERT_TRUE(m_link.Saw(frame::GF_MAIN_FRAME, frame::GF_INFO_REQUEST));
  m_client = reinterpret_cast<HWND>(static_cast<UINT_PTR>(m_channel.GetClientWindow()));
  ASSERT_NE(m_client, nullptr);
  m_view = GetDlgItem(m_client, kViewId);
  ASSERT_NE(m_view, nullptr);
  Scene(DDZ_STATUS_FREE, fx::SceneFreeMsg(1));
  const long shown = PumpUntil([&] { return Visible(IDC_DDZ_START); }, 10000);
  Took("start to the start button", shown < 0 ? -1 : long(GetTickCount() - launched), kStartBound + kAnswerBound);
  PumpFor(300);
  ASSERT_TRUE(Click(IDC_DDZ_START));
  Took("start click to ready", Answer(frame::GF_MAIN_FRAME, frame::GF_USER_READY), kAnswerBound);
  PumpFor(800);

  // The deal: a card sound a tick, then the start of the bidding.
  Mark("deal", "DEAL");
  Game(DDZ_EVT_DEAL, fx::DealMsg(1, {Bytes(17, 0), kOwnHand, Bytes(17, 0)}));
  Took("deal to the call button", PumpUntil([&] { return Visible(IDC_DDZ_CALL); }, 10000), kDealBound);
  PumpFor(1500);

  // The own call is heard when the server's bid event comes back; the click itself is silent.
  Mark("call-click", "-");
  ASSERT_TRUE(Click(IDC_DDZ_CALL));
  const Bytes call = {3};
  Took("call click to the bid request", Answer(100, DDZ_REQ_BID, &call), kAnswerBound);
  PumpFor(600);
  Mark("bid", "CALL_CARD");
  Game(DDZ_EVT_BID, fx::BidMsg(1, 2, 3, 3, 0, 1));
  PumpFor(2000);
  Mark("no-snatch", "NOT_SNATCH_LAND");
  Game(DDZ_EVT_BID, fx::BidMsg(2, 0, 255, 3, 1, 1));
  PumpFor(1800);

  // The back cards and the double are silent; the game start is heard.
  Mark("back-cards", "-");
  Game(DDZ_EVT_BACK_CARDS, fx::BackCardsMsg(1, kBack, 1, 3));
  ASSERT_GE(PumpUntil([&] { return Visible(IDC_DDZ_NO_DOUBLE); }, 5000), 0);
  ASSERT_TRUE(Click(IDC_DDZ_NO_DOUBLE));
  const Bytes noDouble = {0};
  Took("no-double click to the double request", Answer(100, DDZ_REQ_DOUBLE, &noDouble), kAnswerBound);
  PumpFor(600);
  Mark("game-start", "GAME_START");
  Game(DDZ_EVT_GAME_START, fx::GameStartMsg(1, 3, 1, 0, kBack));
  ASSERT_GE(PumpUntil([&] { return Visible(IDC_DDZ_PLAY); }, 5000), 0);
  PumpFor(1400);

  // The own lead: the lowest card by a click on the row, then the play button; heard at once.
  RECT client{};
  GetClientRect(m_view, &client);
  const int width = 80 + 19 * 20;
  const int rowX = client.right / 2 - width / 2, rowY = client.bottom - 8 - 32 - 25 - (20 + 105);
  const LPARAM at = MAKELPARAM(rowX + 19 * 20 + 40, rowY + 20 + 60);
  PostMessageW(m_view, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(m_view, WM_LBUTTONUP, 0, at);
  ASSERT_GE(PumpUntil([&] { return Enabled(IDC_DDZ_PLAY); }, 5000), 0) << "the click raised no playable card";
  Mark("own-play", "OUT_CARD");
  ASSERT_TRUE(Click(IDC_DDZ_PLAY));
  Took("play click to the play request", PumpUntil([&] { return m_link.Find(100, DDZ_REQ_PLAY) != nullptr; }, 10000),
       kAnswerBound);
  ASSERT_NE(m_link.Find(100, DDZ_REQ_PLAY), nullptr);
  const Bytes played = m_link.Find(100, DDZ_REQ_PLAY)->body;
  ASSERT_EQ(played.size(), 2u);
  PumpFor(800);
  // The server's echo of the own play is silent.
  Mark("own-play-echo", "-");
  Game(DDZ_EVT_PLAY, fx::PlayMsg(1, 2, {played[1]}));
  PumpFor(800);
  Mark("right-play", "OUT_CARD");
  Game(DDZ_EVT_PLAY, fx::PlayMsg(2, 0, {0x2A}));
  PumpFor(900);
  Mark("bomb", "BOMB_CARD");
  Game(DDZ_EVT_PLAY, fx::PlayMsg(0, 1, kBomb));
  PumpFor(2000);

  // The end: the own chair won.
  ASSERT_FALSE(Visible(IDC_DDZ_START)) << "a table in play offers no start";
  Mark("end", "GAME_WIN");
  Game(DDZ_EVT_GAME_END, fx::GameEndMsg(5, {-10, 20, -10}, {{0x15, 0x16}, {}, {0x17}}));
  Took("game end to the start button", PumpUntil([&] { return Visible(IDC_DDZ_START); }, 10000), kAnswerBound);
  PumpFor(1800);
  Mark("after", "-");
  PumpFor(500);
  Mark("stop", "-");
}

}  // namespace
