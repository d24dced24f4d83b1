/*
 * Gives the process one IModuleHost, the object through which component modules are loaded,
 * searched for exports and freed. On Windows it turns a GBK module name into the path of a DLL
 * beside the executable; on other platforms an empty host refuses every load, so callers take
 * their load-failure path there.
 */
#include "common/component_loader.h"

#ifdef _WIN32
#include <windows.h>

#include <string>

namespace {

// Components are loaded from the program's own folder by full path, never through the search
// path, so a DLL of the same name elsewhere cannot take their place.
class CProgramFolderHost final : public IModuleHost {
 public:
  void* Load(const char* module) override {
    wchar_t folder[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, folder, MAX_PATH);
    // A path too long for the buffer comes back cut, with MAX_PATH as the length, so that value
    // counts as failure too.
    if (n == 0 || n >= MAX_PATH) return nullptr;
    std::wstring path(folder, n);
    const std::size_t slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash + 1);
    int len = MultiByteToWideChar(936, 0, module, -1, nullptr, 0);
    // The length includes the NUL: 0 is a failed conversion and 1 an empty name.
    if (len <= 1) return nullptr;
    std::wstring name(std::size_t(len - 1), L'\0');
    MultiByteToWideChar(936, 0, module, -1, name.data(), len);
    path += name;
    path += L".dll";
    // With a full path, this flag makes the DLL's own dependencies be looked up in its folder
    // first.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  ComponentFactory Find(void* handle, const char* name) override {
    return reinterpret_cast<ComponentFactory>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name)));
  }
  ComponentFailureQuery FindFailureQuery(void* handle) override {
    return reinterpret_cast<ComponentFailureQuery>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), "ComponentFailure")));
  }
  void Free(void* handle) override { FreeLibrary(static_cast<HMODULE>(handle)); }
};

}  // namespace

IModuleHost& DefaultModuleHost() {
  static CProgramFolderHost host;
  return host;
}

#else

namespace {

class CNoModuleHost final : public IModuleHost {
 public:
  void* Load(const char*) override { return nullptr; }
  ComponentFactory Find(void*, const char*) override { return nullptr; }
  void Free(void*) override {}
};

}  // namespace

IModuleHost& DefaultModuleHost() {
  static CNoModuleHost host;
  return host;
}

#endif
