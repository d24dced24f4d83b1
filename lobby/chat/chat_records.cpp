/*
 * Turns chat entries into the text of a record file and back, and keeps one such file for each
 * pair of users. On the way out, FormatEntry builds the bytes and the store appends them through a
 * file port. On the way in, the port's ReadAll hands the bytes to ParseRecord, which works through
 * them entry by entry with ParseHeader. Writer and reader share one layout and one name limit, so
 * a change to either has to be made in both. The store caches no entries: the file is the only
 * state.
 */
#include "lobby/chat/chat_records.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "wire/gbk_text.h"

namespace chat {

namespace {

// The longest time, 9999/12/31 23:59:59, takes 19 bytes, so a full header has 1 + 31 + 2 + 19 = 53
// bytes. ParseHeader stops looking for the line end at this bound, and FormatEntry sizes its
// buffer from it.
constexpr std::size_t kHeaderMax = 2 + kSenderMax + 2 + 20;  // "[" name "] " and the time

// Each field is checked by itself, not the day against its month; second 60 leaves room for a leap
// second. Writer and reader both ask here, so a time that one writes the other accepts.
bool TimeInRange(const tagRecordTime& t) {
  return t.wYear >= 1 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31 &&
         t.wHour <= 23 && t.wMinute <= 59 && t.wSecond <= 60;
}

// Reads an unsigned decimal of 1 to `maxDigits` digits at p[*at, end).
bool ReadNumber(const BYTE* p, std::size_t end, std::size_t* at, std::size_t minDigits, std::size_t maxDigits,
                WORD* value) {
  std::size_t n = 0;
  unsigned v = 0;
  // A digit past maxDigits stays unread and fails the caller's next step: in 2026/123/7 the month
  // reads as 12, and Expect then meets 3 instead of a slash.
  while (*at + n < end && n < maxDigits && p[*at + n] >= '0' && p[*at + n] <= '9') {
    v = v * 10 + unsigned(p[*at + n] - '0');
    ++n;
  }
  if (n < minDigits) return false;
  *at += n;
  *value = WORD(v);
  return true;
}

bool Expect(const BYTE* p, std::size_t end, std::size_t* at, char c) {
  if (*at >= end || p[*at] != BYTE(c)) return false;
  ++*at;
  return true;
}

// The header line at p[at, size): "[name] y/m/d hh:mm:ss" CR LF. On success *next is past its CR LF.
bool ParseHeader(const BYTE* p, std::size_t size, std::size_t at, tagRecordEntry* entry, std::size_t* next) {
  if (at >= size || p[at] != '[') return false;
  std::size_t lineEnd = at;
  // The bound keeps long records cheap: ParseRecord may try a header after many blank lines, and
  // an unbounded try could scan to the end of the file.
  while (lineEnd + 1 < size && lineEnd - at < kHeaderMax && !(p[lineEnd] == '\r' && p[lineEnd + 1] == '\n'))
    ++lineEnd;
  if (lineEnd + 1 >= size || p[lineEnd] != '\r' || p[lineEnd + 1] != '\n') return false;
  // The name ends at the last "] " of the line: a name may hold "] " itself.
  std::size_t close = lineEnd;
  while (close > at + 1 && !(p[close - 1] == ']' && p[close] == ' ')) --close;
  // For "[a] b] " at offset 0, close is the space at offset 6 and the name is bytes 1 to 4, "a]
  // b". An empty name passes, with close at offset 2.
  if (close <= at + 1) return false;
  const std::size_t nameBegin = at + 1, nameEnd = close - 1;
  // Needed besides the line bound: next to a 17-byte time such as 2026/3/7 12:05:09, a 55-byte
  // line has room for a 35-byte name.
  if (nameEnd - nameBegin > kSenderMax) return false;
  tagRecordTime t{};
  std::size_t q = close + 1;
  // q must stop exactly at the line end, so a stray byte after the seconds refuses the header.
  if (!ReadNumber(p, lineEnd, &q, 1, 4, &t.wYear) || !Expect(p, lineEnd, &q, '/') ||
      !ReadNumber(p, lineEnd, &q, 1, 2, &t.wMonth) || !Expect(p, lineEnd, &q, '/') ||
      !ReadNumber(p, lineEnd, &q, 1, 2, &t.wDay) || !Expect(p, lineEnd, &q, ' ') ||
      !ReadNumber(p, lineEnd, &q, 2, 2, &t.wHour) || !Expect(p, lineEnd, &q, ':') ||
      !ReadNumber(p, lineEnd, &q, 2, 2, &t.wMinute) || !Expect(p, lineEnd, &q, ':') ||
      !ReadNumber(p, lineEnd, &q, 2, 2, &t.wSecond) || q != lineEnd || !TimeInRange(t))
    return false;
  // ParseRecord passes null when it only asks whether a header starts here.
  if (entry != nullptr) {
    entry->sender.assign(reinterpret_cast<const char*>(p + nameBegin), nameEnd - nameBegin);
    entry->time = t;
  }
  *next = lineEnd + 2;
  return true;
}

bool IsEntryEnd(const BYTE* p, std::size_t size, std::size_t at) {
  return at + 4 <= size && p[at] == '\r' && p[at + 1] == '\n' && p[at + 2] == '\r' && p[at + 3] == '\n';
}

}  // namespace

std::string RecordFolder(DWORD ownUserId) {
  char buffer[64];
  // The ids are printed signed, as the files of earlier versions are named.
  std::snprintf(buffer, sizeof(buffer), "%s\\%d", kRecordFolder, int(ownUserId));
  return buffer;
}

std::string RecordFile(DWORD ownUserId, DWORD peerUserId) {
  char buffer[32];
  // The longest id, -2147483648, has 11 characters, so with the backslash, .TXT and the NUL the
  // name takes 17 of the 32 bytes.
  std::snprintf(buffer, sizeof(buffer), "\\%d.TXT", int(peerUserId));
  return RecordFolder(ownUserId) + buffer;
}

bool FormatEntry(const char* sender, const tagRecordTime& time, const char* text, std::string* out) {
  if (out == nullptr || !TimeInRange(time)) return false;
  std::string name = sender != nullptr ? sender : "";
  name.resize(gbk::FitLength(name.data(), name.size(), kSenderMax));
  // A line break in a name would end the header line early.
  for (char& c : name)
    if (c == '\r' || c == '\n') c = ' ';
  // At most 53 header bytes, CR LF and the NUL make 56 of these 63, so the line break is never cut
  // off.
  char head[kHeaderMax + 8];
  std::snprintf(head, sizeof(head), "[%s] %u/%u/%u %02u:%02u:%02u\r\n", name.c_str(), unsigned(time.wYear),
                unsigned(time.wMonth), unsigned(time.wDay), unsigned(time.wHour), unsigned(time.wMinute),
                unsigned(time.wSecond));
  *out = head;
  *out += text != nullptr ? text : "";
  *out += "\r\n\r\n";
  return true;
}

bool ParseRecord(const BYTE* data, std::size_t size, std::vector<tagRecordEntry>* out) {
  if (out == nullptr || (data == nullptr && size > 0) || size > kRecordReadMax) return false;
  if (size > 0 && std::memchr(data, 0, size) != nullptr) return false;  // a record is text
  // Entries collect here and reach out only at the end, so a failure in the last entry still
  // leaves out untouched. An empty file yields no entries and succeeds.
  std::vector<tagRecordEntry> entries;
  std::size_t at = 0;
  while (at < size) {
    tagRecordEntry entry;
    std::size_t textBegin;
    if (!ParseHeader(data, size, at, &entry, &textBegin)) return false;
    // The text runs to the first blank line that ends the file or opens the next entry.
    std::size_t end = textBegin;
    std::size_t next = 0;
    bool found = false;
    for (; end + 4 <= size; ++end) {
      // A blank line inside the text is stepped over when no header follows it. Moving on by
      // single bytes also handles a text that itself ends in CR LF: the first match is followed by
      // CR LF, and the match two bytes later by the next header or the file end.
      if (!IsEntryEnd(data, size, end)) continue;
      if (end + 4 == size || ParseHeader(data, size, end + 4, nullptr, &next)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
    entry.text.assign(reinterpret_cast<const char*>(data + textBegin), end - textBegin);
    entries.push_back(std::move(entry));
    at = end + 4;
  }
  *out = std::move(entries);
  return true;
}

// ---- The files of the C library -------------------------------------------------------------
#ifndef _WIN32

std::string CStdRecordFiles::Native(const std::string& path) const {
  std::string result = path;
  for (char& c : result)
    if (c == '\\') c = '/';
  if (root_.empty()) return result;
  return root_ + "/" + result;
}

bool CStdRecordFiles::MakeFolders(const std::string& folder) {
  std::error_code error;
  // create_directories also returns false for a folder that already exists, so success is judged
  // by the error code and is_directory instead.
  std::filesystem::create_directories(std::filesystem::path(Native(folder)), error);
  return !error && std::filesystem::is_directory(std::filesystem::path(Native(folder)), error);
}

bool CStdRecordFiles::FileSize(const std::string& path, std::uint64_t* size) {
  std::error_code error;
  const std::filesystem::path file(Native(path));
  if (!std::filesystem::exists(file, error)) {
    // A missing file gives false without an error. Reporting size 0 for a file that merely could
    // not be examined would let a failed append cut its whole record away.
    if (error) return false;
    *size = 0;
    return true;
  }
  const auto n = std::filesystem::file_size(file, error);
  if (error) return false;
  *size = n;
  return true;
}

bool CStdRecordFiles::Append(const std::string& path, const std::string& data) {
  std::FILE* file = std::fopen(Native(path).c_str(), "ab");
  if (file == nullptr) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), file) == data.size();
  // fwrite may only fill a buffer, so a full disk can first show here or in fclose. Each call
  // stands left of "&& ok" so that it still runs after an earlier failure.
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

bool CStdRecordFiles::Truncate(const std::string& path, std::uint64_t size) {
  std::error_code error;
  std::filesystem::resize_file(std::filesystem::path(Native(path)), size, error);
  return !error;
}

bool CStdRecordFiles::ReadAll(const std::string& path, std::size_t limit, std::vector<BYTE>* out) {
  std::FILE* file = std::fopen(Native(path).c_str(), "rb");
  if (file == nullptr) return false;
  std::vector<BYTE> data;
  BYTE chunk[4096];
  bool ok = true;
  // At exactly limit bytes one more read is made, to tell a file that ends there from a longer
  // one.
  while (data.size() <= limit) {
    const std::size_t n = std::fread(chunk, 1, sizeof(chunk), file);
    data.insert(data.end(), chunk, chunk + n);
    if (n < sizeof(chunk)) {
      ok = std::ferror(file) == 0;
      break;
    }
  }
  std::fclose(file);
  if (!ok) return false;
  // The last chunk can overshoot; the one byte kept beyond limit tells the caller that the file is
  // too large.
  if (data.size() > limit + 1) data.resize(limit + 1);
  *out = std::move(data);
  return true;
}

#endif

// ---- The store ------------------------------------------------------------------------------

bool CChatRecordStore::Append(DWORD peerUserId, const char* sender, const tagRecordTime& time, const char* text) {
  std::string entry;
  // Formatting comes first, so a time out of range touches no folder or file.
  if (!FormatEntry(sender, time, text, &entry)) return false;
  if (!files_.MakeFolders(RecordFolder(own_))) return false;
  const std::string path = RecordFile(own_, peerUserId);
  std::uint64_t before = 0;
  // The size has to be known before the write, as it is the mark Truncate returns to; without it
  // nothing is written.
  if (!files_.FileSize(path, &before)) return false;
  if (files_.Append(path, entry)) return true;
  // A short write (a full disk) leaves part of the entry: take it back, so the file ends on a
  // whole entry and its earlier ones stay readable.
  files_.Truncate(path, before);
  return false;
}

enRecordLoad CChatRecordStore::Load(DWORD peerUserId, std::vector<tagRecordEntry>* out) {
  std::vector<BYTE> data;
  // Missing also covers a file that cannot be read. An oversized one arrives with kRecordReadMax +
  // 1 bytes, so ParseRecord refuses it and it counts as Damaged.
  if (!files_.ReadAll(RecordFile(own_, peerUserId), kRecordReadMax, &data)) return enRecordLoad::Missing;
  return ParseRecord(data.data(), data.size(), out) ? enRecordLoad::Loaded : enRecordLoad::Damaged;
}

}  // namespace chat
