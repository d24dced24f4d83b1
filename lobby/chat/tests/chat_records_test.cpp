/*
 * Checks the record's names, its exact bytes, the way back from bytes to entries, and the store on
 * real files. The format tests work in memory and go through FormatEntry and ParseRecord directly.
 * The file tests run the store over CStdRecordFiles in a temporary folder, and a port that breaks
 * off its writes shows that a failed append leaves the earlier entries as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "lobby/chat/chat_records.h"

namespace {

using namespace chat;

// Month, day, minute and second have one digit each, so the expected text 2026/3/7 12:05:09 shows
// which fields are padded and which are not.
const tagRecordTime kNoon{2026, 3, 7, 12, 5, 9};

std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

#ifndef _WIN32
// Gives each test an empty root folder of its own and removes it afterwards.
class ChatRecordFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture running side by side do not
    // share files.
    root_ = std::filesystem::temp_directory_path() /
            ("chat_records_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that broke off before TearDown may have left files here, and appends would land after
    // them.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // Builds the path without RecordFile, so a wrong name there makes the comparison fail instead of
  // moving both sides. The int casts give the signed ids used in file names.
  std::filesystem::path File(DWORD own, DWORD peer) const {
    return root_ / kRecordFolder / std::to_string(int(own)) / (std::to_string(int(peer)) + ".TXT");
  }
  // Binary mode keeps each CR LF as it is on disk. A file that cannot be opened reads as an empty
  // string.
  std::string Contents(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path root_;
};

#endif

TEST(ChatRecordNames, AreMadeFromTheIdsOnly) {
  EXPECT_EQ(RecordFolder(1001), "聊天记录\\1001");
  EXPECT_EQ(RecordFile(1001, 2002), "聊天记录\\1001\\2002.TXT");
  // Ids above the signed range keep the name earlier versions gave them.
  EXPECT_EQ(RecordFile(0xFFFFFFFFu, 7), "聊天记录\\-1\\7.TXT");
}

TEST(ChatRecordFormat, EntryIsByteExact) {
  std::string entry;
  ASSERT_TRUE(FormatEntry("bob", kNoon, "hi there", &entry));
  EXPECT_EQ(entry, "[bob] 2026/3/7 12:05:09\r\nhi there\r\n\r\n");
  // A name is cut to its field without splitting a character, and its line breaks go.
  const std::string longName = std::string(30, 'a') + "\xC4\xE3";
  ASSERT_TRUE(FormatEntry(longName.c_str(), kNoon, "x", &entry));
  // The name has 30 + 2 = 32 bytes, one over the limit. A cut at 31 would keep half of the
  // two-byte character, so the whole character goes and 30 bytes stay.
  EXPECT_EQ(entry.substr(0, 32), "[" + std::string(30, 'a') + "]");
  ASSERT_TRUE(FormatEntry("a\r\nb", kNoon, "x", &entry));
  // CR and LF are replaced one by one, which gives two spaces.
  EXPECT_EQ(entry.substr(0, 6), "[a  b]");
  EXPECT_FALSE(FormatEntry("bob", tagRecordTime{2026, 13, 1, 0, 0, 0}, "x", &entry));
}

TEST(ChatRecordFormat, EntriesReadBackWithTheirTexts) {
  std::string file, entry;
  // Each text tries another way to find the end of an entry: an empty text ends where it begins, a
  // final line break puts three CR LF in a row, and an inner blank line is followed by something
  // that is not a header.
  const char* texts[] = {"hello", "", "ends in a line break\r\n", "two\r\n\r\nblank lines", "你好"};
  for (const char* text : texts) {
    // The name holds "] " itself, so reading it back depends on the header being split at the last
    // one.
    ASSERT_TRUE(FormatEntry("a] b", kNoon, text, &entry));
    file += entry;
  }
  std::vector<tagRecordEntry> read;
  ASSERT_TRUE(ParseRecord(Bytes(file).data(), file.size(), &read));
  ASSERT_EQ(read.size(), std::size(texts));
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].text, texts[i]) << i;
    EXPECT_EQ(read[i].sender, "a] b");
    EXPECT_EQ(read[i].time.wMinute, 5);
  }
  // A null pointer is accepted only together with size 0, and the entries of the previous read are
  // replaced by none.
  ASSERT_TRUE(ParseRecord(nullptr, 0, &read));
  EXPECT_TRUE(read.empty());
}

// One broken file and the label that a failed check prints for it.
struct tagDamaged {
  const char* what;
  std::string bytes;
};

TEST(ChatRecordFormat, DamagedFilesAreRefusedAndChangeNothing) {
  const std::string good = "[bob] 2026/3/7 12:05:09\r\nhi\r\n\r\n";
  // The good entry has 31 bytes, so the first case ends after "hi" and a lone CR. Cases that start
  // with a whole entry fail too, because its blank line is followed neither by the file end nor by
  // a complete header. The NUL case passes its length, 25 + 3 + 4 = 32, since a string made from
  // the bare literal would stop at the NUL.
  const tagDamaged cases[] = {
      {"cut inside the text", good.substr(0, good.size() - 3)},
      {"cut inside the header", good.substr(0, 10)},
      {"cut after a whole entry", good + good.substr(0, 20)},
      {"no opening bracket", "bob] 2026/3/7 12:05:09\r\nhi\r\n\r\n"},
      {"no closing bracket", "[bob 2026/3/7 12:05:09\r\nhi\r\n\r\n"},
      {"month 13", "[bob] 2026/13/7 12:05:09\r\nhi\r\n\r\n"},
      {"hour 24", "[bob] 2026/3/7 24:05:09\r\nhi\r\n\r\n"},
      {"one-digit minute", "[bob] 2026/3/7 12:5:09\r\nhi\r\n\r\n"},
      {"trailing bytes on the header", "[bob] 2026/3/7 12:05:09x\r\nhi\r\n\r\n"},
      {"name beyond its field", "[" + std::string(32, 'n') + "] 2026/3/7 12:05:09\r\nhi\r\n\r\n"},
      {"a NUL in the text", std::string("[bob] 2026/3/7 12:05:09\r\nh\0i\r\n\r\n", 32)},
      {"garbage after the entries", good + "garbage"},
      {"a header without its line break", "[bob] 2026/3/7 12:05:09"},
  };
  for (const tagDamaged& c : cases) {
    // Starts with a marked entry, so a reader that cleared or partly filled the vector before
    // failing would be noticed.
    std::vector<tagRecordEntry> read(1);
    read[0].text = "kept";
    const std::vector<BYTE> bytes = Bytes(c.bytes);
    EXPECT_FALSE(ParseRecord(bytes.data(), bytes.size(), &read)) << c.what;
    ASSERT_EQ(read.size(), 1u) << c.what;
    EXPECT_EQ(read[0].text, "kept") << c.what;
  }
}

#ifndef _WIN32
// The Windows build tests the same over its own file port, under Wine.
TEST_F(ChatRecordFiles, WritesAndReopens) {
  CStdRecordFiles files(root_.string());
  {
    // This store is gone before the next one opens, so what is read later can only come from the
    // file.
    CChatRecordStore store(files, 1001);
    EXPECT_TRUE(store.Append(2002, "me", kNoon, "first"));
    EXPECT_TRUE(store.Append(2002, "bob", kNoon, "second"));
    EXPECT_TRUE(store.Append(3003, "me", kNoon, "elsewhere"));
  }
  // Two entries in order, and nothing of the one for 3003, which has its own file.
  EXPECT_EQ(Contents(File(1001, 2002)),
            "[me] 2026/3/7 12:05:09\r\nfirst\r\n\r\n[bob] 2026/3/7 12:05:09\r\nsecond\r\n\r\n");
  CChatRecordStore reopened(files, 1001);
  std::vector<tagRecordEntry> read;
  ASSERT_EQ(reopened.Load(2002, &read), enRecordLoad::Loaded);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].sender, "bob");
  EXPECT_EQ(read[1].text, "second");
  EXPECT_EQ(reopened.Load(4004, &read), enRecordLoad::Missing);
  // A further entry lands after the ones there.
  EXPECT_TRUE(reopened.Append(2002, "me", kNoon, "third"));
  ASSERT_EQ(reopened.Load(2002, &read), enRecordLoad::Loaded);
  // Three and not five: a load replaces what the vector held from the one before.
  EXPECT_EQ(read.size(), 3u);
}

TEST_F(ChatRecordFiles, DamagedFileIsRefused) {
  CStdRecordFiles files(root_.string());
  CChatRecordStore store(files, 1001);
  ASSERT_TRUE(store.Append(2002, "me", kNoon, "whole"));
  // The entry has 24 header bytes, 5 of text and 4 of line breaks, 33 in all; at 30 only the first
  // CR after the text is left.
  std::filesystem::resize_file(File(1001, 2002), 30);
  std::vector<tagRecordEntry> read;
  EXPECT_EQ(store.Load(2002, &read), enRecordLoad::Damaged);
  EXPECT_TRUE(read.empty());
}

// A file port that fails the n-th append after writing part of it, as a full disk does.
class CFullDiskFiles : public CStdRecordFiles {
 public:
  using CStdRecordFiles::CStdRecordFiles;
  bool Append(const std::string& path, const std::string& data) override {
    if (failNext) {
      // Half of the entry really reaches the file, so the store has something to take back.
      CStdRecordFiles::Append(path, data.substr(0, data.size() / 2));
      return false;
    }
    return CStdRecordFiles::Append(path, data);
  }
  // Counts the calls and still cuts the file, so a test can check both that the store asked and
  // what came of it.
  bool Truncate(const std::string& path, std::uint64_t size) override {
    ++truncates;
    return CStdRecordFiles::Truncate(path, size);
  }
  // Stays in force until the test clears it: each append fails while it is set.
  bool failNext = false;
  int truncates = 0;
};

TEST_F(ChatRecordFiles, FailingWriteKeepsWhatWasThere) {
  CFullDiskFiles files(root_.string());
  CChatRecordStore store(files, 1001);
  ASSERT_TRUE(store.Append(2002, "me", kNoon, "kept one"));
  ASSERT_TRUE(store.Append(2002, "bob", kNoon, "kept two"));
  // Taken from the disk before the failure, so the later comparison covers each byte and not just
  // the number of entries.
  const std::string before = Contents(File(1001, 2002));
  files.failNext = true;
  EXPECT_FALSE(store.Append(2002, "me", kNoon, "lost on a full disk"));
  EXPECT_EQ(files.truncates, 1);
  EXPECT_EQ(Contents(File(1001, 2002)), before);
  std::vector<tagRecordEntry> read;
  ASSERT_EQ(store.Load(2002, &read), enRecordLoad::Loaded);
  EXPECT_EQ(read.size(), 2u);
  // Once there is room again the record goes on.
  files.failNext = false;
  EXPECT_TRUE(store.Append(2002, "me", kNoon, "later"));
  ASSERT_EQ(store.Load(2002, &read), enRecordLoad::Loaded);
  EXPECT_EQ(read.back().text, "later");
}

TEST_F(ChatRecordFiles, FailingFirstWriteLeavesAnEmptyFile) {
  CFullDiskFiles files(root_.string());
  files.failNext = true;
  CChatRecordStore store(files, 1001);
  EXPECT_FALSE(store.Append(2002, "me", kNoon, "nothing"));
  std::vector<tagRecordEntry> read;
  // The missing file counted as size 0, the half write created it, and the cut back to 0 leaves it
  // in place but empty. It therefore loads as a record without entries and not as Missing.
  EXPECT_EQ(store.Load(2002, &read), enRecordLoad::Loaded);
  EXPECT_TRUE(read.empty());
}

#endif

}  // namespace
