// How fast a game message goes round: the native test peer sends a message of the game group to
// Tovarin.exe, the room relays it to the game client (the frame's test client, which answers a
// ping with the body reversed), and the answer comes back through the room to the peer, one round
// trip after the other. Against it, in the same run, two bare processes doing the same two
// WM_COPYDATA hops: this process sends the packet the room sends to a client, and an echo child
// answers it from inside its handler with a packet of the same size, each by one bare
// SendMessageTimeout with the channel's flags. Both at 16 and 8,176 bytes
// of game body (RELAY_ROUNDS round trips each, 500 by default, in RELAY_SEGMENTS turns of relay
// and bare rounds, 5 by default). Printed, not asserted: the round
// trips a second and the relay's share of the bare rate. Asserted: every answer came back whole,
// once and in order on both paths (the peer's steps take only the exact reversed body, and count
// every other answer).
#include <algorithm>
#include <cstdlib>
#include <map>

#include "lobby/tests/tovarin_e2e.h"
#include "platform/kaldris/testclient/test_client.h"
#include "platform/pondria/ipc_copy_data.h"
#include "wire/channel.h"

namespace {

using namespace e2e;
using namespace bridge;

constexpr int kTableWidth = 240;
// Chair 2 of the generated skin: its face (a 51-pixel square from (94, 143)).
constexpr POINT kChair2Centre{94 + 25, 143 + 25};
constexpr WORD kSizes[] = {16, BR_RELAY_MAX_BODY};
constexpr int kWarmRounds = 50;

int EnvInt(const wchar_t* name, int fallback) {
  wchar_t text[32] = {};
  if (GetEnvironmentVariableW(name, text, 32) == 0) return fallback;
  const int value = _wtoi(text);
  return value > 0 ? value : fallback;
}

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// The game body of round `round`: its number first, so a lost, repeated or swapped answer never
// matches the one expected.
std::vector<BYTE> RoundBody(int round, WORD size) {
  std::vector<BYTE> body(size);
  for (WORD k = 0; k < size; ++k) body[k] = BYTE(k < 4 ? unsigned(round) >> (8 * k) : unsigned(round) * 31u + k * 7u);
  return body;
}

std::string Hex(const std::vector<BYTE>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (BYTE b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// ---- the bare pair ----

// This process's window of the bare pair: it keeps the last answer the echo child sent.
struct tagBareSink {
  HWND child = nullptr;
  std::vector<BYTE> answer;
  int answers = 0;
};
tagBareSink g_bare;

LRESULT CALLBACK BareProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_COPYDATA) return DefWindowProcW(hwnd, msg, wParam, lParam);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  tagBridgeHead head;
  const BYTE* body = nullptr;
  WORD size = 0;
  if (data == nullptr || !DecodeBridgePacket(DWORD(data->dwData), data->lpData, data->cbData, &head, &body, &size))
    return FALSE;
  if (head.wMainCmd == 9 && head.wSubCmd == 1) {
    g_bare.child = reinterpret_cast<HWND>(wParam);
    return TRUE;
  }
  g_bare.answer.assign(body, body + size);
  ++g_bare.answers;
  return TRUE;
}

// This process's window and the echo child, for the whole run.
class CBarePair {
 public:
  ~CBarePair() { End(); }

  bool Start() {
    static const ATOM atom = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = BareProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"RelayBenchBare";
      return RegisterClassW(&wc);
    }();
    if (atom == 0) return false;
    own_ = CreateWindowExW(0, L"RelayBenchBare", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (own_ == nullptr) return false;
    g_bare = {};
    wchar_t mode[32];
    swprintf(mode, 32, L"echo:%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(own_)));
    SetEnvironmentVariableW(L"CHANNEL_CHILD_MODE", mode);
    const std::wstring exe = ProgramFolder() + L"channel_child.exe";
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    const bool started =
        CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &child_);
    SetEnvironmentVariableW(L"CHANNEL_CHILD_MODE", nullptr);
    if (!started) return false;
    const double start = NowMs();
    while (g_bare.child == nullptr && NowMs() - start < 20000) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    return g_bare.child != nullptr;
  }

  // Round trips a second over `rounds` at `size` bytes of game body; counts wrong answers.
  double Run(int first, int rounds, WORD size) {
    const double began = NowMs();
    for (int i = first; i < first + rounds; ++i) {
      // The packet the room sends a client: the relay head and the game body.
      std::vector<BYTE> packet(BR_RELAY_HEAD_SIZE);
      const tagBridgeRelay relay{BR_GAME_MAIN_GAME, 1};
      std::memcpy(packet.data(), &relay, sizeof(relay));
      const std::vector<BYTE> body = RoundBody(i, size);
      packet.insert(packet.end(), body.begin(), body.end());
      const int before = g_bare.answers;
      BYTE wire[BR_PACKET_MAX];
      const WORD total = EncodeBridgePacket(BR_MAIN_RELAY, BR_RELAY_DOWN, packet.data(), WORD(packet.size()), wire,
                                            sizeof(wire));
      COPYDATASTRUCT data{BR_COPYDATA_TAG, total, wire};
      DWORD_PTR result = 0;
      SendMessageTimeoutW(g_bare.child, WM_COPYDATA, reinterpret_cast<WPARAM>(own_), reinterpret_cast<LPARAM>(&data),
                          SMTO_NORMAL | SMTO_ABORTIFHUNG, 5000, &result);
      std::reverse(packet.begin(), packet.end());
      if (g_bare.answers != before + 1 || g_bare.answer != packet) ++wrong_;
    }
    return rounds * 1000.0 / (NowMs() - began);
  }

  int Wrong() const { return wrong_; }

  void End() {
    if (child_.hProcess != nullptr) {
      if (g_bare.child != nullptr) CIPCSendCopyData(g_bare.child, own_).SendData(9, 9);
      if (WaitForSingleObject(child_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(child_.hProcess, 9);
      CloseHandle(child_.hProcess);
      CloseHandle(child_.hThread);
      child_ = {};
    }
    if (own_ != nullptr) DestroyWindow(own_);
    own_ = nullptr;
  }

 private:
  HWND own_ = nullptr;
  PROCESS_INFORMATION child_{};
  int wrong_ = 0;
};

// ---- the relay ----

struct tagMark {
  double us;
  int refused;
};

class RelayBench : public TovarinLogon {
 protected:
  void TearDown() override {
    EndTestClient();
    DeleteFileW(drive::WindowsPathOf(base_ + ".script").c_str());
    TovarinLogon::TearDown();
  }

  // The peer's room of the test client's game, whose scenario is the benchmark: for each size,
  // warm-up rounds, a mark, then segments of timed rounds, each begun by the benchmark and
// marked at both ends. Without a record file: the peer then does
  // per message only what a room server must.
  void StartRelayPeer(int segments, int perSegment) {
    std::string script;
    for (WORD size : kSizes) {
      int round = 0;
      for (; round < kWarmRounds; ++round) AddRound(&script, round, size);
      script += "mark ready" + std::to_string(size) + "\n";
      for (int k = 0; k < segments; ++k) {
        // Each timed segment waits for the benchmark's word (the test client's sub 77 with k).
        char word[16];
        std::snprintf(word, sizeof(word), "%02x000000", unsigned(k));
        script += std::string("expect 100 77 ") + word + "\n";
        script += "mark go" + std::to_string(size) + "_" + std::to_string(k) + "\n";
        for (int i = 0; i < perSegment; ++i) AddRound(&script, round++, size);
        script += "mark end" + std::to_string(size) + "_" + std::to_string(k) + "\n";
      }
    }
    FILE* f = _wfopen(drive::WindowsPathOf(base_ + ".script").c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(script.data(), 1, script.size(), f);
    std::fclose(f);
    const std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 1 1 测试游戏\n"
        "kind 1 1 101 6.0.1.2 20 frame_test_client.exe 测试棋\n"
        "server 1 101 1001 0 9101 " + address_ + " 5 测试房1\n"
        "room 9101 101 1001 4 4 1 0 77\n"
        "roomscript 9101 " + base_ + ".script\n";
    f = _wfopen(drive::WindowsPathOf(base_ + ".conf").c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs(conf.c_str(), f);
    std::fclose(f);
    const std::vector<std::string> args = {"--config", base_ + ".conf", "--address", address_, "--lifetime", "900"};
    ASSERT_TRUE(peer_.Start(PEER_PROGRAM, args, base_ + ".log", "ready", 60000)) << peer_.ReadLog();
  }

  static void AddRound(std::string* script, int round, WORD size) {
    std::vector<BYTE> body = RoundBody(round, size);
    *script += "send 100 1 " + Hex(body) + "\n";
    std::reverse(body.begin(), body.end());
    *script += "expect 100 2 " + Hex(body) + "\n";
  }

  // The peer's marks so far, by label.
  std::map<std::string, tagMark> Marks() {
    std::map<std::string, tagMark> marks;
    std::istringstream in(peer_.ReadLog());
    for (std::string line; std::getline(in, line);) {
      char label[32] = {};
      unsigned long long us = 0;
      int refused = 0;
      if (std::sscanf(line.c_str(), "mark %31s %llu %d", label, &us, &refused) == 3) marks[label] = {double(us), refused};
    }
    return marks;
  }

  HWND EnterRoom(HWND frame) {
    if (!DoubleClickServerItem(frame, "测试棋", "测试房1")) return nullptr;
    HWND grid = nullptr;
    WaitFor([&] {
      grid = drive::FindControlByClass(frame, L"PelmirantTableGrid", 0);
      return grid != nullptr && IsWindowVisible(grid);
    }, 30000);
    return grid;
  }

  void ClickChair2OfTable0(HWND grid) {
    RECT client{};
    GetClientRect(grid, &client);
    const int margin = (client.right % kTableWidth) / 4;
    const int x = margin + kChair2Centre.x, y = kChair2Centre.y;
    drive::PostWindowMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    drive::PostWindowMessage(grid, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
};

TEST_F(RelayBench, GameMessagesGoRoundThroughTheRoomAgainstTwoBareProcesses) {
  // Segments of relay and bare rounds take turns, so a machine that gets busier or quieter
  // during the run weighs on both alike.
  const int rounds = EnvInt(L"RELAY_ROUNDS", 500);
  const int segments = std::min(EnvInt(L"RELAY_SEGMENTS", 5), rounds);
  const int perSegment = rounds / segments;
  StartRelayPeer(segments, perSegment);
  CBarePair bare;
  ASSERT_TRUE(bare.Start()) << "the echo child did not come";

  HWND frame = LogOnToFrame();
  ASSERT_NE(frame, nullptr) << Boxes();
  HWND grid = EnterRoom(frame);
  ASSERT_NE(grid, nullptr) << Boxes() << peer_.ReadLog();
  Sleep(500);
  ClickChair2OfTable0(grid);
  HWND client = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    const DWORD pid = ProcessIdByName(L"frame_test_client.exe");
    return pid != 0 && (client = VisibleWindowOf(pid, nullptr, nullptr)) != nullptr;
  }, 30000)) << Boxes() << peer_.ReadLog();

  const DWORD waitMs = DWORD(EnvInt(L"RELAY_WAIT_S", 120)) * 1000;
  std::map<std::string, tagMark> marks;
  auto waitMark = [&](const std::string& label) {
    return WaitFor([&] { return (marks = Marks()).count(label) == 1; }, waitMs);
  };
  for (int s = 0; s < 2; ++s) {
    const WORD size = kSizes[s];
    const std::string name = std::to_string(size);
    ASSERT_TRUE(waitMark("ready" + name)) << "the scenario stopped at the marks:\n" << peer_.ReadLog() << Boxes();
    bare.Run(-kWarmRounds, kWarmRounds, size);
    double relayMs = 0, bareMs = 0;
    std::vector<double> ratios;
    for (int k = 0; k < segments; ++k) {
      const double bareRate = bare.Run(k * perSegment, perSegment, size);
      PostMessageW(client, kTestSendMessage, 77, LPARAM(k));
      const std::string go = "go" + name + "_" + std::to_string(k), end = "end" + name + "_" + std::to_string(k);
      ASSERT_TRUE(waitMark(end)) << "the scenario stopped at the marks:\n" << peer_.ReadLog() << Boxes();
      // Every answer the peer's steps did not take while timed: lost ones stop the scenario,
      // repeated or swapped ones are counted here.
      EXPECT_EQ(marks[end].refused - marks[go].refused, 0) << "answers refused by the peer at " << name << " bytes";
      const double took = (marks[end].us - marks[go].us) / 1000.0;
      relayMs += took;
      bareMs += perSegment * 1000.0 / bareRate;
      ratios.push_back(perSegment * 1000.0 / took / bareRate);
    }
    std::sort(ratios.begin(), ratios.end());
    const double relay = segments * perSegment * 1000.0 / relayMs, bareRate = segments * perSegment * 1000.0 / bareMs;
    std::printf("[ relay ] %s bytes, %d round trips in %d segments each way: peer -> Tovarin -> client -> Tovarin -> "
                "peer %.0f a second (%.3f ms each); two bare processes %.0f a second (%.3f ms each); relay / bare "
                "%.2f (segments: lowest %.2f, median %.2f, highest %.2f)\n",
                name.c_str(), segments * perSegment, segments, relay, 1000.0 / relay, bareRate, 1000.0 / bareRate,
                relay / bareRate, ratios.front(), ratios[ratios.size() / 2], ratios.back());
    RecordProperty("relay_per_s_" + name, int(relay));
    RecordProperty("bare_per_s_" + name, int(bareRate));
  }
  EXPECT_EQ(bare.Wrong(), 0) << "bare answers lost, repeated or changed";
}

}  // namespace
