// The interface convention of every component and sink: Release first, then a QueryInterface
// that takes a GUID and an interface version. Calls are caller-cleaned (cdecl) on 32-bit Windows,
// so objects built by different compilers of the family agree.
#pragma once

#include "common/interface_version.h"
#include "wire/types.h"

#include <cstddef>

#if defined(_WIN32) && defined(__i386__)
#define COMPONENT_CALL __cdecl
#define COMPONENT_EXPORT extern "C" __declspec(dllexport)
#elif defined(_WIN32)
#define COMPONENT_CALL
#define COMPONENT_EXPORT extern "C" __declspec(dllexport)
#else
#define COMPONENT_CALL
#define COMPONENT_EXPORT extern "C" __attribute__((visibility("default")))
#endif

struct IUnknownEx {
  virtual void COMPONENT_CALL Release() = 0;
  virtual void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) = 0;
};

// {41C723A5-1E70-4ED0-A30C-6C4443F1F6DA}
constexpr GUID IID_IUnknownEx = {0x41C723A5, 0x1E70, 0x4ED0, {0xA3, 0x0C, 0x6C, 0x44, 0x43, 0xF1, 0xF6, 0xDA}};

// The factory export of a component module: returns the interface asked for, or null.
typedef void* (COMPONENT_CALL* ComponentFactory)(const GUID& iid, DWORD version);

// For QueryInterface implementations: true when (iid, version) asks for the interface
// (ownIid, ownVersion), or for IUnknownEx at the default version.
inline bool InterfaceMatches(const GUID& iid, DWORD version, const GUID& ownIid, DWORD ownVersion) {
  return iid == ownIid && CheckInterfaceVersion(version, ownVersion);
}
inline bool AsksForUnknown(const GUID& iid, DWORD version) {
  return iid == IID_IUnknownEx && CheckInterfaceVersion(version, VER_INTERFACE_DEFAULT);
}

// No exception crosses a module boundary (each module has its own runtime). A component module
// defines its factories with COMPONENT_FACTORY: a text thrown while creating is kept in the module
// and handed to the loader through the "ComponentFailure" export, any other exception is reported
// as unknown; the factory itself returns null in both cases.
namespace component_detail {
inline char g_failure[128];
inline void KeepFailure(const char* text) {
  std::size_t i = 0;
  if (text != nullptr)
    for (; i + 1 < sizeof(g_failure) && text[i] != '\0'; ++i) g_failure[i] = text[i];
  g_failure[i] = '\0';
}
}  // namespace component_detail

// Failure kinds a guarded factory reports: 0 none, 1 a text was thrown, 2 another exception.
typedef int (COMPONENT_CALL* ComponentFailureQuery)(const char** text);

#define COMPONENT_FAILURE_EXPORT                                                          \
  namespace component_detail {                                                           \
  inline int g_failureKind = 0;                                                          \
  }                                                                                      \
  COMPONENT_EXPORT int COMPONENT_CALL ComponentFailure(const char** text) {              \
    *text = component_detail::g_failure;                                                 \
    return component_detail::g_failureKind;                                              \
  }

#define COMPONENT_FACTORY(name, body)                                                     \
  static void* name##_Impl(const GUID& iid, DWORD version) body                            \
  COMPONENT_EXPORT void* COMPONENT_CALL name(const GUID& iid, DWORD version) {             \
    component_detail::g_failureKind = 0;                                                 \
    component_detail::g_failure[0] = '\0';                                               \
    try {                                                                                \
      return name##_Impl(iid, version);                                                  \
    } catch (const char* text) {                                                         \
      component_detail::KeepFailure(text);                                               \
      component_detail::g_failureKind = 1;                                               \
    } catch (...) {                                                                      \
      component_detail::g_failureKind = 2;                                               \
    }                                                                                    \
    return nullptr;                                                                      \
  }
