// The copy-data channel between two windows of one process and between two processes.
#include "platform/pondria/ipc_copy_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pondria/tests/channel_window.h"

using namespace pondria_test;

namespace {

// The assignment runs during static initialization, before main starts any test: CRT error reports
// go to stderr instead of a message box that would block an unattended run. The comma expression
// only gives the constant its value, 0.
const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);

// Keeps the trailing backslash (the + 1), so a file name can be appended directly. With no
// backslash in the path, npos + 1 wraps to 0 and the result is empty.
std::wstring Folder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

// Tests the condition before it waits, so one that already holds returns true without dispatching
// a message. The calling thread must own the windows concerned, since PeekMessageW sees only that
// thread's queue.
bool PumpUntil(const std::function<bool()>& done, DWORD millis) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // Unsigned subtraction survives the wrap of GetTickCount: start 0xFFFFFFF0 and now 0x10 give
    // 0x20, that is 32 ms.
    if (GetTickCount() - start > millis) return false;
    // The 20 ms limit makes the loop test the condition again even when no message arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}

class CopyDataTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps googletest from running the test body, so tests may assume
    // that both windows exist.
    ASSERT_TRUE(a.CreateTopLevel("channel a"));
    ASSERT_TRUE(b.CreateTopLevel("channel b"));
  }
  CChannelWindow a;
  CChannelWindow b;
};

TEST_F(CopyDataTest, CarriesCommandBodyAndSenderWindow) {
  // sizeof counts the closing zero, so the body is 4 + 5 + 1 = 10 bytes. The bytes above 0x7F and
  // the zero show that the body travels as raw bytes, not as text.
  const char text[] = "\xC4\xE3\xBA\xC3 body";
  EXPECT_TRUE(CIPCSendCopyData(b, a).SendData(3, 7, text, sizeof(text)));
  EXPECT_TRUE(CIPCSendCopyData(b, a).SendData(4, 1));
  ASSERT_EQ(b.sink.received.size(), 2u);
  EXPECT_EQ(b.sink.received[0].main, 3);
  EXPECT_EQ(b.sink.received[0].sub, 7);
  EXPECT_EQ(b.sink.received[0].sender, a.GetSafeHwnd());
  ASSERT_EQ(b.sink.received[0].body.size(), sizeof(text));
  EXPECT_EQ(std::memcmp(b.sink.received[0].body.data(), text, sizeof(text)), 0);
  EXPECT_EQ(b.sink.received[1].main, 4);
  EXPECT_EQ(b.sink.received[1].sub, 1);
  EXPECT_TRUE(b.sink.received[1].body.empty());
  EXPECT_TRUE(a.sink.received.empty());
}

TEST_F(CopyDataTest, LargestBodyArrivesWholeAndOneMoreIsNotSent) {
  std::vector<BYTE> body(bridge::BR_BODY_MAX);
  // 7 is odd, so the pattern repeats only after 256 bytes and a body shifted by a few bytes would
  // compare unequal. Index 37 gives 259, stored as 3.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = BYTE(i * 7);
  EXPECT_TRUE(CIPCSendCopyData(b, a).SendData(1, 2, body.data(), WORD(body.size())));
  ASSERT_EQ(b.sink.received.size(), 1u);
  EXPECT_EQ(b.sink.received[0].body, body);

  body.push_back(0);
  EXPECT_FALSE(CIPCSendCopyData(b, a).SendData(1, 2, body.data(), WORD(body.size())));
  EXPECT_EQ(b.sink.received.size(), 1u);
}

TEST_F(CopyDataTest, RefusalReachesTheSender) {
  // The refusing sink still records the message. The count of 1 below therefore shows that false
  // was the sink's answer and not a lost delivery.
  b.sink.accept = false;
  EXPECT_FALSE(CIPCSendCopyData(b, a).SendData(1, 1));
  EXPECT_EQ(b.sink.received.size(), 1u);
}

TEST_F(CopyDataTest, NoTargetWindowSendsNothing) {
  EXPECT_FALSE(CIPCSendCopyData(nullptr, a).SendData(1, 1));
  HWND gone = nullptr;
  {
    CChannelWindow c;
    ASSERT_TRUE(c.CreateTopLevel("gone"));
    // The handle is copied out because c ends with this scope, before the send below uses the
    // value.
    gone = c;
  }
  EXPECT_FALSE(CIPCSendCopyData(gone, a).SendData(1, 1));
  // The broadcast handle (a window value a block could hold) reaches no window.
  EXPECT_FALSE(CIPCSendCopyData(HWND_BROADCAST, a).SendData(1, 1));
  // The condition never holds, so this pumps for the full 100 ms and gives a stray posted message
  // time to arrive before the sinks are checked.
  PumpUntil([] { return false; }, 100);
  EXPECT_TRUE(a.sink.received.empty());
  EXPECT_TRUE(b.sink.received.empty());
  const BYTE one = 1;
  EXPECT_FALSE(CIPCSendCopyData(b, a).SendData(1, 1, nullptr, 1)) << "a size without a body";
  EXPECT_TRUE(CIPCSendCopyData(b, a).SendData(1, 1, &one, 1)) << "a real body of one byte goes";
}

TEST_F(CopyDataTest, SinkWithoutTheInterfaceIsRefused) {
  CIPCRecvCopyData receiver;
  CNoChannelSink none;
  EXPECT_FALSE(receiver.SetChannelMessageSink(&none));
  EXPECT_FALSE(receiver.SetChannelMessageSink(nullptr));
  BYTE packet[16];
  // The packet is encoded properly, so the missing sink is the one reason left for the refusal.
  const WORD n = bridge::EncodeBridgePacket(1, 1, nullptr, 0, packet, sizeof(packet));
  COPYDATASTRUCT cds{bridge::BR_COPYDATA_TAG, n, packet};
  EXPECT_FALSE(receiver.OnCopyData(a, &cds)) << "no sink: nothing is taken";
}

// Raw WM_COPYDATA that is not a well-formed channel packet never reaches the sink.
struct tagBadPacket {
  // Also becomes the test's name in the suite below, so each row needs a different text.
  const char* what;
  ULONG_PTR tag;
  WORD claimedSize;  // head's size field
  WORD version;
  DWORD cbData;      // what the message says it carries
};

class MalformedPacketTest : public CopyDataTest, public testing::WithParamInterface<tagBadPacket> {};

TEST_P(MalformedPacketTest, IsRefusedBeforeTheSink) {
  const tagBadPacket& bad = GetParam();
  // The 8 spare bytes keep the largest row, BR_PACKET_MAX + 4, inside the buffer when the system
  // copies cbData bytes from it.
  BYTE packet[bridge::BR_PACKET_MAX + 8] = {};
  bridge::tagBridgeHead head{bad.claimedSize, bad.version, 1, 2};
  std::memcpy(packet, &head, sizeof(head));
  COPYDATASTRUCT cds{bad.tag, bad.cbData, packet};
  // Sent raw, past CIPCSendCopyData, so the receiving side alone has to refuse it. SendMessageW
  // returns only after the window has answered, which keeps the stack buffer valid long enough.
  const LRESULT answer = ::SendMessageW(b, WM_COPYDATA, reinterpret_cast<WPARAM>(a.GetSafeHwnd()),
                                        reinterpret_cast<LPARAM>(&cds));
  EXPECT_EQ(answer, 0) << bad.what;
  EXPECT_TRUE(b.sink.received.empty()) << bad.what;
}

INSTANTIATE_TEST_SUITE_P(
    Packets, MalformedPacketTest,
    testing::Values(tagBadPacket{"foreign tag", 0x1234, 12, bridge::BR_PACKET_VERSION, 12},
                    tagBadPacket{"shorter than a head", bridge::BR_COPYDATA_TAG, 6, bridge::BR_PACKET_VERSION, 6},
                    tagBadPacket{"head claims more than came", bridge::BR_COPYDATA_TAG, 20, bridge::BR_PACKET_VERSION, 12},
                    tagBadPacket{"head claims less than came", bridge::BR_COPYDATA_TAG, 10, bridge::BR_PACKET_VERSION, 12},
                    tagBadPacket{"unknown version", bridge::BR_COPYDATA_TAG, 12, 9, 12},
                    tagBadPacket{"larger than a packet", bridge::BR_COPYDATA_TAG, WORD(bridge::BR_PACKET_MAX + 4),
                                 bridge::BR_PACKET_VERSION, bridge::BR_PACKET_MAX + 4}),
    [](const testing::TestParamInfo<tagBadPacket>& info) {
      // Test names may not contain spaces, so "foreign tag" becomes "foreign_tag".
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST_F(CopyDataTest, WellFormedRawPacketIsTaken) {
  BYTE packet[12] = {};
  // The size field counts the whole packet, head included: 12 bytes here, of which 4 are expected
  // back as the body.
  bridge::tagBridgeHead head{12, bridge::BR_PACKET_VERSION, 5, 6};
  std::memcpy(packet, &head, sizeof(head));
  COPYDATASTRUCT cds{bridge::BR_COPYDATA_TAG, 12, packet};
  EXPECT_EQ(::SendMessageW(b, WM_COPYDATA, reinterpret_cast<WPARAM>(a.GetSafeHwnd()), reinterpret_cast<LPARAM>(&cds)), 1);
  ASSERT_EQ(b.sink.received.size(), 1u);
  EXPECT_EQ(b.sink.received[0].body.size(), 4u);
}

// Two processes: the peer says hello, answers an echo while our send is still waiting, and ends.
TEST(CopyDataProcessTest, HelloEchoAndQuitBetweenProcesses) {
  CChannelWindow window;
  ASSERT_TRUE(window.CreateTopLevel("channel test"));
  wchar_t handle[16];
  // Window handles have only 32 significant bits, so the cast to unsigned long loses nothing in a
  // 64-bit process. Eight hex digits and the closing zero fit the 16 characters.
  swprintf(handle, 16, L"%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window.GetSafeHwnd())));
  std::wstring line = L"\"" + Folder() + L"pondria_channel_peer.exe\" " + handle;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
  // The quotes keep a folder name with spaces in one argument.
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));

  ASSERT_TRUE(PumpUntil([&] { return !window.sink.received.empty(); }, 10000));
  // Copied, not referenced, because the list grows when the reply arrives and its elements may
  // move.
  const tagReceived hello = window.sink.received[0];
  EXPECT_EQ(hello.main, kTestMain);
  EXPECT_EQ(hello.sub, kPeerHello);
  DWORD owner = 0;
  GetWindowThreadProcessId(hello.sender, &owner);
  EXPECT_EQ(owner, pi.dwProcessId) << "the sender window is the peer's own";

  const BYTE text[] = {1, 2, 3, 4, 5};
  EXPECT_TRUE(CIPCSendCopyData(hello.sender, window).SendData(kTestMain, kPeerEcho, text, sizeof(text)));
  // The reply came in while our send waited for the peer's answer.
  ASSERT_EQ(window.sink.received.size(), 2u);
  EXPECT_EQ(window.sink.received[1].sub, kPeerReply);
  EXPECT_EQ(window.sink.received[1].sender, hello.sender);
  // The peer sends the bytes back reversed, so an echo of our own message could not pass for its
  // reply.
  EXPECT_EQ(window.sink.received[1].body, (std::vector<BYTE>{5, 4, 3, 2, 1}));

  // The code goes out as the message body and comes back as the exit code, which shows that the
  // peer read the body and ended by this command.
  const BYTE code = 42;
  EXPECT_TRUE(CIPCSendCopyData(hello.sender, window).SendData(kTestMain, kPeerQuit, &code, 1));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  DWORD exitCode = 0;
  GetExitCodeProcess(pi.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 42u);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

}  // namespace
