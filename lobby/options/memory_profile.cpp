/*
 * Keeps a profile as a tree of sections under root_, each with its own map of values and of child
 * sections. Every path is first cut into parts by SplitPath; reads then walk the tree with
 * FindSection and give up at the first missing part, while writes pass through Store, which makes
 * missing sections and logs the write. Both maps order their names with tagNoCaseLess, so lookup,
 * replacement and listing agree on which names are the same.
 */
#include "lobby/options/memory_profile.h"

#include <cstring>

namespace {

// Folds A to Z only and leaves other bytes as they are, so the order does not depend on the
// locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

// Bytes compare as unsigned, so those above 0x7F sort after ASCII whether or not char is signed.
// When one name is a prefix of the other the shorter comes first: "AB" is before "abc".
bool CMemoryProfile::tagNoCaseLess::operator()(const std::string& a, const std::string& b) const {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
    const unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// Empty parts are dropped, so "\A\\B\" gives A and B; a null or empty path gives no parts.
std::vector<std::string> CMemoryProfile::SplitPath(const char* section) {
  std::vector<std::string> parts;
  if (section == nullptr) return parts;
  std::string part;
  for (const char* p = section; *p != '\0'; ++p) {
    if (*p == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(*p);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// A path without parts finds the root itself.
const CMemoryProfile::tagSection* CMemoryProfile::FindSection(const char* section) const {
  const tagSection* at = &root_;
  for (const std::string& part : SplitPath(section)) {
    auto it = at->children.find(part);
    if (it == at->children.end()) return nullptr;
    at = it->second.get();
  }
  return at;
}

CMemoryProfile::tagSection* CMemoryProfile::MakeSection(const char* section) {
  tagSection* at = &root_;
  for (const std::string& part : SplitPath(section)) {
    // For a new name the map inserts a null pointer, which must be filled before the walk steps
    // into it.
    std::unique_ptr<tagSection>& child = at->children[part];
    if (!child) child = std::make_unique<tagSection>();
    at = child.get();
  }
  return at;
}

// The pointer leads into the map: it stays valid until the entry or its section is deleted, and a
// rewrite changes the value behind it.
const CMemoryProfile::tagValue* CMemoryProfile::Find(const char* section, const char* entry) const {
  if (entry == nullptr) return nullptr;
  const tagSection* at = FindSection(section);
  if (at == nullptr) return nullptr;
  auto it = at->values.find(entry);
  return it == at->values.end() ? nullptr : &it->second;
}

bool CMemoryProfile::HasSection(const char* section) const { return FindSection(section) != nullptr; }

bool CMemoryProfile::ReadInt(const char* section, const char* entry, int& value) const {
  const tagValue* v = Find(section, entry);
  if (v == nullptr || v->kind != VALUE_INT) return false;
  value = v->number;
  return true;
}

bool CMemoryProfile::ReadString(const char* section, const char* entry, std::string& value) const {
  const tagValue* v = Find(section, entry);
  if (v == nullptr || v->kind != VALUE_STRING) return false;
  value = v->text;
  return true;
}

bool CMemoryProfile::ReadBinary(const char* section, const char* entry, std::vector<BYTE>& value) const {
  const tagValue* v = Find(section, entry);
  if (v == nullptr || v->kind != VALUE_BINARY) return false;
  value = v->bytes;
  return true;
}

bool CMemoryProfile::Store(const char* section, const char* entry, tagValue value) {
  // Refused before MakeSection runs, so a failed write leaves no empty section and the root never
  // holds values. It also keeps a null section from reaching the log line below.
  if (entry == nullptr || SplitPath(section).empty()) return false;
  MakeSection(section)->values[entry] = std::move(value);
  writeLog_.push_back(std::string(section) + "|" + entry);
  return true;
}

bool CMemoryProfile::WriteInt(const char* section, const char* entry, int value) {
  return Store(section, entry, tagValue{VALUE_INT, value, {}, {}});
}

bool CMemoryProfile::WriteString(const char* section, const char* entry, const char* value) {
  if (value == nullptr) return false;
  return Store(section, entry, tagValue{VALUE_STRING, 0, value, {}});
}

bool CMemoryProfile::WriteBinary(const char* section, const char* entry, const void* data, std::size_t size) {
  if (data == nullptr && size != 0) return false;
  const BYTE* p = static_cast<const BYTE*>(data);
  return Store(section, entry, tagValue{VALUE_BINARY, 0, {}, std::vector<BYTE>(p, p + size)});
}

bool CMemoryProfile::DeleteEntry(const char* section, const char* entry) {
  if (entry == nullptr) return false;
  tagSection* at = const_cast<tagSection*>(FindSection(section));
  return at != nullptr && at->values.erase(entry) > 0;
}

// Walks to the parent only, creating nothing; erasing the child frees everything beneath it. A
// path without parts is refused, so the root cannot be deleted.
bool CMemoryProfile::DeleteSection(const char* section) {
  std::vector<std::string> parts = SplitPath(section);
  if (parts.empty()) return false;
  const std::string last = parts.back();
  parts.pop_back();
  tagSection* at = &root_;
  for (const std::string& part : parts) {
    auto it = at->children.find(part);
    if (it == at->children.end()) return false;
    at = it->second.get();
  }
  return at->children.erase(last) > 0;
}

std::vector<std::string> CMemoryProfile::ListSubsections(const char* section) const {
  std::vector<std::string> names;
  const tagSection* at = FindSection(section);
  if (at == nullptr) return names;
  for (const auto& child : at->children) names.push_back(child.first);
  return names;
}
