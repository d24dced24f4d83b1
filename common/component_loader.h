// Loads a component module by its bare file name, calls its factory export with an interface
// GUID and version, keeps the object and the text of the last failure.
#pragma once

#include "common/component.h"

// How modules are reached; the Win32 build loads DLLs, tests give their own.
class IModuleHost {
 public:
  virtual ~IModuleHost() = default;
  virtual void* Load(const char* module) = 0;  // bare file name, ".dll" appended by the host
  virtual ComponentFactory Find(void* handle, const char* name) = 0;
  // The module's "ComponentFailure" export, when it has one.
  virtual ComponentFailureQuery FindFailureQuery(void* handle) { (void)handle; return nullptr; }
  virtual void Free(void* handle) = 0;
};

// The host of this program: LoadLibrary from the program's folder first (Windows); none elsewhere.
IModuleHost& DefaultModuleHost();

class CComponentLoader {
 public:
  CComponentLoader(const GUID& iid, DWORD version, const char* factory, const char* module,
                   IModuleHost* host = nullptr);
  virtual ~CComponentLoader();
  CComponentLoader(const CComponentLoader&) = delete;
  CComponentLoader& operator=(const CComponentLoader&) = delete;

  bool LoadComponent();
  void UnloadComponent();

  void* GetInterface() const { return object_; }
  template <typename T>
  T* Get() const { return static_cast<T*>(object_); }
  const char* GetError() const { return error_; }
  bool IsModuleLoaded() const { return module_handle_ != nullptr; }

 protected:
  const GUID* iid_;
  DWORD version_;
  char factory_[32];
  char module_[260];
  void* module_handle_ = nullptr;
  void* object_ = nullptr;
  char error_[128];

 private:
  void SetError(const char* format, const char* arg);
  void Reset();
  IModuleHost* host_;
};

// A component module name is a bare file name: no folder, no drive, no parent reference.
bool IsBareModuleName(const char* name);
