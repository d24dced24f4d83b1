// The friends directory: records kept in a file in the program's folder.
#include <windows.h>

#include <string>
#include <vector>

#include "common/gbk_field.h"
#include "platform/components/component_interfaces.h"
#include "platform/components/friend_store.h"

namespace {

std::wstring FolderOfProgram() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n < MAX_PATH ? n : 0);
  const std::size_t slash = p.find_last_of(L"\\/");
  p.resize(slash == std::wstring::npos ? 0 : slash + 1);
  return p;
}

class CFriendDirectory final : public IFriendDirectory {
 public:
  void COMPONENT_CALL Release() override { delete this; }
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    if (InterfaceMatches(iid, version, IID_IFriendDirectory, VER_FRIEND_DIRECTORY))
      return static_cast<IFriendDirectory*>(this);
    if (AsksForUnknown(iid, version)) return static_cast<IUnknownEx*>(this);
    return nullptr;
  }
  BOOL COMPONENT_CALL LoadRecords() override {
    HANDLE file = CreateFileW(Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return TRUE;  // no friends kept yet
    LARGE_INTEGER size{};
    std::vector<BYTE> bytes;
    BOOL ok = GetFileSizeEx(file, &size) && size.QuadPart < (1 << 22);
    if (ok) {
      bytes.resize(std::size_t(size.QuadPart));
      DWORD read = 0;
      ok = bytes.empty() || (ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size());
    }
    CloseHandle(file);
    modified_ = false;
    return ok && store_.Parse(bytes.data(), bytes.size());
  }
  BOOL COMPONENT_CALL SaveRecords() override {
    const auto bytes = store_.Serialise();
    const std::wstring path = Path(), temp = path + L".new";
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    // Written aside first so a failed save never leaves a half file in place of the old one.
    if (!ok || !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      DeleteFileW(temp.c_str());
      return FALSE;
    }
    modified_ = false;
    return TRUE;
  }
  int COMPONENT_CALL GetRecordCount() override { return store_.Count(); }
  BOOL COMPONENT_CALL DeleteRecord(DWORD userId) override { return Mark(store_.Delete(userId)); }
  BOOL COMPONENT_CALL StoreRecord(const tagFriendRecord* record) override {
    return record != nullptr && Mark(store_.Store(*record));
  }
  BOOL COMPONENT_CALL SetStorageName(const char* name) override {
    if (name == nullptr || *name == '\0') return FALSE;
    for (const char* p = name; *p; ++p)
      if (*p == '\\' || *p == '/' || *p == ':' || (*p == '.' && p[1] == '.')) return FALSE;
    gbk::CopyToField(name_, name);
    return TRUE;
  }
  void COMPONENT_CALL ClearRecords() override {
    store_.Clear();
    modified_ = true;
  }
  BOOL COMPONENT_CALL IsModified() override { return modified_; }
  DWORD COMPONENT_CALL GetOwnerID() override { return 0; }
  tagFriendRecord* COMPONENT_CALL EnumRecord(int index) override { return store_.Enum(index); }
  tagFriendRecord* COMPONENT_CALL FindRecord(DWORD userId) override { return store_.Find(userId); }

 private:
  BOOL Mark(bool changed) {
    if (changed) modified_ = true;
    return changed;
  }
  std::wstring Path() const {
    wchar_t wide[64];
    int n = MultiByteToWideChar(936, 0, name_, -1, wide, 64);
    return FolderOfProgram() + (n > 0 ? wide : L"Zuzaduvor") + L".dat";
  }
  CFriendStore store_;
  char name_[32] = "Zuzaduvor";
  bool modified_ = false;
};

}  // namespace

COMPONENT_FAILURE_EXPORT
COMPONENT_FACTORY(CreateCompanionManager, {
  CFriendDirectory* directory = new CFriendDirectory;
  void* p = directory->QueryInterface(iid, version);
  if (p == nullptr) directory->Release();
  return p;
})
