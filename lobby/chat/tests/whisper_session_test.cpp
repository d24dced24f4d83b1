/*
 * Tests the whisper logic without real windows or a disk: which slot a peer gets, and what a
 * session shows and records. A session sends its lines to CFakeOutput and its record to
 * CMemoryFiles, and the tests compare both with the expected text. The files outlive the session
 * because it keeps a reference to them, while the output is handed over on each call.
 */
#include <gtest/gtest.h>

#include <map>

#include "lobby/chat/whisper_session.h"

namespace {

using namespace chat;

// Each Append becomes one string: the text, a '|' when the line ends, then '@' and the colour in
// decimal, so 0x0000FF reads "@255".
struct CFakeOutput : IWhisperOutput {
  void Clear() override {
    lines.clear();
    ++clears;
  }
  void Append(const char* text, COLORREF color, bool endLine) override {
    lines.push_back(std::string(text) + (endLine ? "|" : "") + "@" + std::to_string(color));
  }
  std::vector<std::string> lines;
  int clears = 0;
};

// Files kept in memory.
struct CMemoryFiles : IRecordFilePort {
  bool MakeFolders(const std::string& folder) override {
    folders.push_back(folder);
    return true;
  }
  // operator[] adds an empty file for an unknown path, so its size is reported as 0 with success.
  bool FileSize(const std::string& path, std::uint64_t* size) override {
    *size = files[path].size();
    return true;
  }
  bool Append(const std::string& path, const std::string& data) override {
    files[path] += data;
    return true;
  }
  bool Truncate(const std::string& path, std::uint64_t size) override {
    files[path].resize(size);
    return true;
  }
  bool ReadAll(const std::string& path, std::size_t, std::vector<BYTE>* out) override {
    auto it = files.find(path);
    // Unlike FileSize, an unknown path fails here and is not added.
    if (it == files.end()) return false;
    out->assign(it->second.begin(), it->second.end());
    return true;
  }
  std::map<std::string, std::string> files;
  std::vector<std::string> folders;
};

struct tagSlotCase {
  const char* what;
  std::vector<tagWhisperSlot> slots;
  DWORD peer;
  bool create;
  int result;
};

TEST(WhisperSlots, PeerFirstThenDestroyedThenHiddenThenNew) {
  // All ten windows exist, are visible and belong to peer 5, so there is nothing to reuse and the
  // maximum is already reached.
  const std::vector<tagWhisperSlot> ten(10, tagWhisperSlot{5, true, true});
  std::vector<tagWhisperSlot> tenWithPeer = ten;
  tenWithPeer[7].dwPeerID = 9;
  const tagSlotCase cases[] = {
      {"the peer's own window", {{3, true, true}, {9, false, false}}, 9, false, 1},
      {"no window and none made", {{3, true, true}}, 9, false, -1},
      {"a new window", {{3, true, true}}, 9, true, 1},
      {"a destroyed window before a hidden one", {{3, true, false}, {4, false, false}}, 9, true, 1},
      {"a hidden window", {{3, true, true}, {4, true, false}}, 9, true, 1},
      {"an eleventh peer gets none", ten, 9, true, -1},
      {"the peer's window among ten", tenWithPeer, 9, true, 7},
      {"peer 0 matches no window", {{0, false, false}}, 0, false, -1},
  };
  for (const tagSlotCase& c : cases) EXPECT_EQ(PickWhisperSlot(c.slots, c.peer, c.create), c.result) << c.what;
}

TEST(WhisperSession, LinesAreShownAndRecordedInOneFileForBothSides) {
  CMemoryFiles files;
  CFakeOutput out;
  CWhisperSession session(files, 1001, "Room one");
  session.SetPeer(2002, "bob", out);
  EXPECT_EQ(session.Title(), "[ bob ] － [ Room one ]");
  EXPECT_EQ(files.folders, std::vector<std::string>{"聊天记录\\1001"});
  EXPECT_EQ(session.RecordPath(), "聊天记录\\1001\\2002.TXT");
  const tagRecordTime at{2026, 1, 2, 3, 4, 5};
  session.AppendLine(out, "bob", "hi", 0x123456, false, at);
  session.AppendLine(out, "me", "yo", 0x654321, true, at);
  // One AppendLine makes three entries: the header without a line end, the text, and an empty
  // string that gives the blank line. 16711680 is 0xFF0000, the header colour of the peer, and
  // 4227072 is 0x408000, the one for own lines.
  EXPECT_EQ(out.lines, (std::vector<std::string>{"bob 03:04:05\n   @16711680", "hi|@1193046", "|@1193046",
                                                 "me 03:04:05\n   @4227072", "yo|@6636321", "|@6636321"}));
  EXPECT_EQ(files.files["聊天记录\\1001\\2002.TXT"],
            "[bob] 2026/1/2 03:04:05\r\nhi\r\n\r\n[me] 2026/1/2 03:04:05\r\nyo\r\n\r\n");
}

TEST(WhisperSession, AnotherPeerClearsTheOutputTheSamePeerKeepsIt) {
  CMemoryFiles files;
  CFakeOutput out;
  CWhisperSession session(files, 1001, "Room one");
  session.SetPeer(2002, "bob", out);
  CWhisperSession::Greet(out);
  EXPECT_EQ(out.lines.size(), 2u);
  EXPECT_EQ(out.lines[0], "【温馨提示】@255");
  session.SetPeer(2002, "bob", out);
  // Neither the first peer nor the same peer set again clears the output, so the greeting is kept;
  // the change from 2002 to 3003 does clear it.
  EXPECT_EQ(out.clears, 0);
  session.SetPeer(3003, "cat", out);
  EXPECT_EQ(out.clears, 1);
  EXPECT_EQ(session.RecordPath(), "聊天记录\\1001\\3003.TXT");
}

}  // namespace
