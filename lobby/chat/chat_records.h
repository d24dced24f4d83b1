// The chat record of a whisper conversation: one plain-text file a pair of users, under the current
// folder as 聊天记录\<own user id>\<peer user id>.TXT. Each entry is
//   "[sender] year/month/day hh:mm:ss" CR LF, the text, CR LF, CR LF
// in GBK. Entries are only ever appended, and an append that fails is taken back, so a full disk
// costs the new entry and never an earlier one. The reader takes the file as outside input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wire/types.h"

namespace chat {

constexpr const char* kRecordFolder = "聊天记录";
// Files larger than this are not read (a record is text a person typed, a line at a time).
constexpr std::size_t kRecordReadMax = 16u * 1024u * 1024u;
constexpr std::size_t kSenderMax = 31;  // a user name field without its NUL

struct tagRecordTime {
  WORD wYear;
  WORD wMonth;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
};

struct tagRecordEntry {
  std::string sender;
  tagRecordTime time;
  std::string text;
};

// The folder of the own user's records and the file of one peer, relative to the current folder,
// with backslashes. Made from the ids alone.
std::string RecordFolder(DWORD ownUserId);
std::string RecordFile(DWORD ownUserId, DWORD peerUserId);

// One entry as it is written. The sender is cut to a name field; false for a time out of range.
bool FormatEntry(const char* sender, const tagRecordTime& time, const char* text, std::string* out);

// Reads a whole record file. False for a damaged one (an entry that does not parse, a truncated
// entry, a file beyond kRecordReadMax); `out` is then left as it was.
bool ParseRecord(const BYTE* data, std::size_t size, std::vector<tagRecordEntry>* out);

// The file system as the store needs it. Paths are GBK, relative to the current folder.
struct IRecordFilePort {
  virtual ~IRecordFilePort() = default;
  // Creates each missing folder of `folder`; false when one cannot be made.
  virtual bool MakeFolders(const std::string& folder) = 0;
  // Size of the file, 0 when it is missing; false when it exists but cannot be examined.
  virtual bool FileSize(const std::string& path, std::uint64_t* size) = 0;
  // Appends all of `data` (creating the file when missing); false when not all of it was written.
  virtual bool Append(const std::string& path, const std::string& data) = 0;
  // Cuts the file back to `size` bytes.
  virtual bool Truncate(const std::string& path, std::uint64_t size) = 0;
  // Reads at most `limit` + 1 bytes; false when the file is missing or cannot be read.
  virtual bool ReadAll(const std::string& path, std::size_t limit, std::vector<BYTE>* out) = 0;
};

#ifndef _WIN32
// A port over the C library and std::filesystem (native builds and tests). The Windows build
// has its own over the wide calls, since narrow names there are not read as GBK.
class CStdRecordFiles : public IRecordFilePort {
 public:
  // Paths are taken relative to `root` (the current folder when empty).
  explicit CStdRecordFiles(std::string root = {}) : root_(std::move(root)) {}
  bool MakeFolders(const std::string& folder) override;
  bool FileSize(const std::string& path, std::uint64_t* size) override;
  bool Append(const std::string& path, const std::string& data) override;
  bool Truncate(const std::string& path, std::uint64_t size) override;
  bool ReadAll(const std::string& path, std::size_t limit, std::vector<BYTE>* out) override;

 private:
  std::string Native(const std::string& path) const;
  std::string root_;
};
#endif

enum class enRecordLoad { Loaded, Missing, Damaged };

class CChatRecordStore {
 public:
  CChatRecordStore(IRecordFilePort& files, DWORD ownUserId) : files_(files), own_(ownUserId) {}

  // Appends one entry to the peer's file. False when it was not written; the file then holds
  // exactly what it held before.
  bool Append(DWORD peerUserId, const char* sender, const tagRecordTime& time, const char* text);
  enRecordLoad Load(DWORD peerUserId, std::vector<tagRecordEntry>* out);

 private:
  IRecordFilePort& files_;
  DWORD own_;
};

}  // namespace chat
