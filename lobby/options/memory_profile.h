// A profile held in memory, for tests, fuzzers and tools. Section and entry names compare
// without regard to ASCII case, as registry names do; subsections are listed in name order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lobby/options/profile_store.h"

class CMemoryProfile : public IProfileStore {
 public:
  enum ValueKind { VALUE_INT, VALUE_STRING, VALUE_BINARY };
  struct tagValue {
    ValueKind kind;
    int number;
    std::string text;
    std::vector<BYTE> bytes;
  };

  bool ReadInt(const char* section, const char* entry, int& value) const override;
  bool ReadString(const char* section, const char* entry, std::string& value) const override;
  bool ReadBinary(const char* section, const char* entry, std::vector<BYTE>& value) const override;
  bool WriteInt(const char* section, const char* entry, int value) override;
  bool WriteString(const char* section, const char* entry, const char* value) override;
  bool WriteBinary(const char* section, const char* entry, const void* data, std::size_t size) override;
  bool DeleteEntry(const char* section, const char* entry) override;
  bool DeleteSection(const char* section) override;
  std::vector<std::string> ListSubsections(const char* section) const override;

  // The value as stored, or null.
  const tagValue* Find(const char* section, const char* entry) const;
  bool HasSection(const char* section) const;

  // Every write in order as "section|entry", so tests can check the order of a save.
  const std::vector<std::string>& WriteLog() const { return writeLog_; }
  void ClearWriteLog() { writeLog_.clear(); }

 private:
  struct tagNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  struct tagSection {
    std::map<std::string, tagValue, tagNoCaseLess> values;
    std::map<std::string, std::unique_ptr<tagSection>, tagNoCaseLess> children;
  };

  static std::vector<std::string> SplitPath(const char* section);
  const tagSection* FindSection(const char* section) const;
  tagSection* MakeSection(const char* section);
  bool Store(const char* section, const char* entry, tagValue value);

  tagSection root_;
  std::vector<std::string> writeLog_;
};
