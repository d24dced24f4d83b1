// The whisper window under Wine: real windows and messages, the record written to a real folder.
#include "lobby/chat/win/whisper_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/chat/win/whisper_dialog_res.h"
#include "lobby/rooms/room_model.h"
#include "platform/winui/text.h"

namespace {

using lobby::CWhisperDialog;

// Stands in for the room's sending side: it notes each peer and text and answers with whatever
// result the test has set, as the int the port returns.
struct CFakeSender : lobby::IWhisperSendPort {
  int SendWhisperTo(DWORD peer, const char* text) override {
    sent.push_back({peer, text});
    return int(result);
  }
  enWhisperSend result = enWhisperSend::Sent;
  std::vector<std::pair<DWORD, std::string>> sent;
};

// Reads a window's text and returns it in GBK, so that it compares directly with the literals and
// records. The buffer has one character more than the length for the terminator, which the resize
// then drops.
std::string Text(HWND window) {
  const int n = GetWindowTextLengthW(window);
  std::wstring wide(std::size_t(n) + 1, L'\0');
  GetWindowTextW(window, wide.data(), n + 1);
  wide.resize(std::size_t(n));
  return winui::WideToGbk(wide);
}

// Handles queued messages until none is left. Messages the code posts, such as the panel's pick,
// take effect only here, while those sent with SendMessageW have been handled when the call
// returns.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Gives each test a dialog that is not open yet and a temporary working folder. Record paths are
// relative, so the current directory decides where they are written. files_ and sender_ are
// declared before dialog_ because it is built with references to them and must be destroyed before
// them.
class WhisperDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test processes that run at the same time out of each other's records.
    folder_ = std::wstring(temp) + L"whisper_dialog_test_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    GetCurrentDirectoryW(MAX_PATH, previous_);
    SetCurrentDirectoryW(folder_.c_str());
    // Each test starts without records, also when they all run in one process.
    for (const wchar_t* peer : {L"2002", L"3003"})
      DeleteFileW((L"聊天记录\\1001\\" + std::wstring(peer) + L".TXT").c_str());
  }
  void TearDown() override {
    // The window goes while the objects it uses are still alive, and the pump clears what its end
    // left in the queue before the old directory is restored.
    if (dialog_.IsCreated()) DestroyWindow(dialog_);
    Pump();
    SetCurrentDirectoryW(previous_);
  }
  // Replaces the input's text and presses the send button by message. The command is sent, not
  // posted, so the result can be checked right after.
  void Type(const char* text) {
    SetDlgItemTextW(dialog_, IDC_WHISPER_INPUT, winui::GbkToWide(text).c_str());
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDC_WHISPER_SEND, BN_CLICKED), LPARAM(GetDlgItem(dialog_, IDC_WHISPER_SEND)));
  }
  std::string Output() { return Text(GetDlgItem(dialog_, IDC_WHISPER_OUTPUT)); }
  std::string Input() { return Text(GetDlgItem(dialog_, IDC_WHISPER_INPUT)); }

  std::wstring folder_;
  wchar_t previous_[MAX_PATH] = {};
  lobby::CWinRecordFiles files_;
  CFakeSender sender_;
  CWhisperDialog dialog_{files_, 1001, "Room one", &sender_};
};

TEST_F(WhisperDialog, OpensWithTitleAndGreeting) {
  ASSERT_TRUE(dialog_.Open(nullptr, 2002, "bob"));
  EXPECT_TRUE(dialog_.IsShown());
  EXPECT_EQ(Text(dialog_), "[ bob ] － [ Room one ]");
  EXPECT_NE(Output().find("【温馨提示】"), std::string::npos);
  EXPECT_NE(Output().find("保护好自己帐号密码"), std::string::npos);
  // The dialog writes its minimum size into the structure the message points to, so a zeroed one
  // shows what it set.
  MINMAXINFO info{};
  SendMessageW(dialog_, WM_GETMINMAXINFO, 0, LPARAM(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 300);
  EXPECT_EQ(info.ptMinTrackSize.y, 250);
}

TEST_F(WhisperDialog, LinesAreShownAndWrittenToTheRecord) {
  ASSERT_TRUE(dialog_.Open(nullptr, 2002, "bob"));
  // The text looks like rich text markup on purpose: it has to appear letter by letter in the
  // output and come back the same from the record.
  dialog_.AddLine("bob", "你好 {\\rtf1 not rich}", 0x0000FF, false);
  dialog_.AddLine("me", "hello", 0x00FF00, true);
  const std::string out = Output();
  EXPECT_NE(out.find("你好 {\\rtf1 not rich}"), std::string::npos);
  EXPECT_NE(out.find("hello"), std::string::npos);
  std::vector<BYTE> data;
  // Reads through the same file class the dialog writes with, then parses the bytes, so the check
  // covers the real file and not just what is on screen.
  ASSERT_TRUE(files_.ReadAll("聊天记录\\1001\\2002.TXT", chat::kRecordReadMax, &data));
  std::vector<chat::tagRecordEntry> entries;
  ASSERT_TRUE(chat::ParseRecord(data.data(), data.size(), &entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].sender, "bob");
  EXPECT_EQ(entries[0].text, "你好 {\\rtf1 not rich}");
  EXPECT_EQ(entries[1].sender, "me");
}

TEST_F(WhisperDialog, SendGoesToThePeerAndEmptiesTheInput) {
  ASSERT_TRUE(dialog_.Open(nullptr, 2002, "bob"));
  // An empty input ends before the sender is called, so nothing is noted.
  Type("");
  EXPECT_TRUE(sender_.sent.empty());
  Type("hi there");
  ASSERT_EQ(sender_.sent.size(), 1u);
  EXPECT_EQ(sender_.sent[0], (std::pair<DWORD, std::string>{2002, "hi there"}));
  EXPECT_EQ(Input(), "");
}

// Sets the Ctrl key in this thread's keyboard table, which is where the input's GetKeyState looks.
// 0x80 is the bit for a key held down; both the general and the left Ctrl entry are set so that
// they agree.
void SetControlKey(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = down ? 0x80 : 0;
  keys[VK_LCONTROL] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

TEST_F(WhisperDialog, CtrlEnterSendsAndEnterAloneDoesNot) {
  ASSERT_TRUE(dialog_.Open(nullptr, 2002, "bob"));
  HWND input = GetDlgItem(dialog_, IDC_WHISPER_INPUT);
  SetDlgItemTextW(dialog_, IDC_WHISPER_INPUT, L"line");
  // Ctrl is released explicitly so that the first Enter does not depend on the keyboard state the
  // test started with.
  SetControlKey(false);
  SendMessageW(input, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(sender_.sent.empty());
  SetControlKey(true);
  SendMessageW(input, WM_KEYDOWN, VK_RETURN, 0);
  // Ctrl+Enter on a real keyboard also yields a line feed character. It is sent here by hand, and
  // the empty input below shows that it was swallowed.
  SendMessageW(input, WM_CHAR, L'\n', 0);
  // The key state belongs to the thread, so it is put back for the tests that follow.
  SetControlKey(false);
  ASSERT_EQ(sender_.sent.size(), 1u);
  EXPECT_EQ(sender_.sent[0].second, "line");
  EXPECT_EQ(Input(), "");
}

// A result the sender gives and the line the output must then contain.
struct tagRefusal {
  enWhisperSend result;
  const char* line;
};

TEST_F(WhisperDialog, RefusedSendShowsWhyAndKeepsTheInput) {
  ASSERT_TRUE(dialog_.Open(nullptr, 2002, "bob"));
  const tagRefusal cases[] = {
      {enWhisperSend::PeerGone, RS_TEXT_WHISPER_PEER_GONE},
      {enWhisperSend::Illegal, RS_TEXT_WHISPER_ILLEGAL},
      {enWhisperSend::NotServing, RS_TEXT_WHISPER_FAILED},
  };
  for (const tagRefusal& c : cases) {
    // The dialog calls the same sender object each time, so changing its result changes the next
    // answer without opening the window again.
    sender_.result = c.result;
    Type("kept");
    EXPECT_NE(Output().find(c.line), std::string::npos) << c.line;
    EXPECT_EQ(Input(), "kept") << c.line;
  }
}

// Closing destroys the window but not the dialog object, which still knows its peer. The second
// Open makes a new window with the greeting, and as the peer is the same, nothing clears it.
// Opening for 3003 while the window exists does clear the output.
TEST_F(WhisperDialog, ClosedWindowOpensAgainEmptyWithTheGreeting) {
  ASSERT_TRUE(dialog_.Open(nullptr, 2002, "bob"));
  dialog_.AddLine("bob", "before closing", 0, false);
  SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDC_WHISPER_CLOSE, BN_CLICKED), 0);
  Pump();
  EXPECT_FALSE(dialog_.IsCreated());
  ASSERT_TRUE(dialog_.Open(nullptr, 2002, "bob"));
  EXPECT_EQ(Output().find("before closing"), std::string::npos);
  EXPECT_NE(Output().find("【温馨提示】"), std::string::npos);
  // Another peer clears what the window showed.
  dialog_.AddLine("bob", "for bob", 0, false);
  ASSERT_TRUE(dialog_.Open(nullptr, 3003, "cat"));
  EXPECT_EQ(Output().find("for bob"), std::string::npos);
  EXPECT_EQ(Text(dialog_), "[ cat ] － [ Room one ]");
  EXPECT_EQ(dialog_.Peer(), 3003u);
}

// The store over the wide file calls: a full disk (a short write) takes back what it wrote.
class CFullDiskWinFiles : public chat::IRecordFilePort {
 public:
  // All calls go to the real files except Append while full is set, so the store's recovery runs
  // against a real file.
  bool MakeFolders(const std::string& folder) override { return files.MakeFolders(folder); }
  bool FileSize(const std::string& path, std::uint64_t* size) override { return files.FileSize(path, size); }
  bool Append(const std::string& path, const std::string& data) override {
    if (!full) return files.Append(path, data);
    // Half of the data really reaches the file before the failure is reported, so the store has
    // something to take back.
    files.Append(path, data.substr(0, data.size() / 2));
    return false;
  }
  bool Truncate(const std::string& path, std::uint64_t size) override { return files.Truncate(path, size); }
  bool ReadAll(const std::string& path, std::size_t limit, std::vector<BYTE>* out) override {
    return files.ReadAll(path, limit, out);
  }
  lobby::CWinRecordFiles files;
  bool full = false;
};

TEST_F(WhisperDialog, RecordStoreOverTheWideFileCalls) {
  const chat::tagRecordTime at{2026, 3, 7, 12, 5, 9};
  CFullDiskWinFiles files;
  {
    chat::CChatRecordStore store(files, 1001);
    ASSERT_TRUE(store.Append(2002, "me", at, "first"));
    ASSERT_TRUE(store.Append(2002, "bob", at, "second"));
  }
  // A second store on the same files has to get the entries from the disk, since it shares no
  // state with the first.
  chat::CChatRecordStore reopened(files, 1001);
  std::vector<chat::tagRecordEntry> read;
  ASSERT_EQ(reopened.Load(2002, &read), chat::enRecordLoad::Loaded);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].text, "second");
  EXPECT_EQ(reopened.Load(4004, &read), chat::enRecordLoad::Missing);
  files.full = true;
  // The failed Append left half an entry behind. The Load below still finds two whole entries,
  // which holds only if the store cut the file back to its earlier size.
  EXPECT_FALSE(reopened.Append(2002, "me", at, "lost on a full disk"));
  files.full = false;
  ASSERT_EQ(reopened.Load(2002, &read), chat::enRecordLoad::Loaded);
  EXPECT_EQ(read.size(), 2u);
  // Cut inside an entry: refused.
  EXPECT_TRUE(files.Truncate("聊天记录\\1001\\2002.TXT", 30));
  EXPECT_EQ(reopened.Load(2002, &read), chat::enRecordLoad::Damaged);
}

TEST_F(WhisperDialog, EmoticonPickGoesToTheInputAndThePanelHides) {
  ASSERT_TRUE(dialog_.Open(nullptr, 2002, "bob"));
  SetDlgItemTextW(dialog_, IDC_WHISPER_INPUT, L"hi ");
  SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDC_WHISPER_EMOTICONS, BN_CLICKED), LPARAM(GetDlgItem(dialog_, IDC_WHISPER_EMOTICONS)));
  Pump();
  // The panel is a top-level popup, so FindWindowW can find it by its class name.
  HWND panel = FindWindowW(L"PelmirantExpression", nullptr);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(IsWindowVisible(panel));
  // Its bottom on the button's top, left-aligned with it.
  RECT button, shown;
  GetWindowRect(GetDlgItem(dialog_, IDC_WHISPER_EMOTICONS), &button);
  GetWindowRect(panel, &shown);
  EXPECT_EQ(shown.left, button.left);
  EXPECT_EQ(shown.bottom, button.top);
  // A click on the second item of the second row.
  const int x = lobby::CExpressionPanel::kCellWidth + 5, y = lobby::CExpressionPanel::kCellHeight + 5;
  SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  // The panel posts its pick to the dialog, so the input changes only once the queue is handled.
  Pump();
  EXPECT_FALSE(IsWindowVisible(panel));
  const tagExpressItem* item = GetExpressItem(lobby::CExpressionPanel::kColumns + 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Input(), "hi " + std::string(item->szText));
  EXPECT_TRUE(sender_.sent.empty()) << "a pick only types";
}

}  // namespace
