/*
 * Takes a component from module name to live object: check the name, load the module, find the
 * factory, call it. Each step that fails leaves its own error text and no object. A module that
 * did load stays loaded after a later step fails, until the next load, unload or destruction.
 */
#include "common/component_loader.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "common/gbk_field.h"

namespace {

void CopyName(char* dst, std::size_t n, const char* src) {
  std::snprintf(dst, n, "%s", src ? src : "");
}

}  // namespace

bool IsBareModuleName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') return false;
  return true;
}

// Only the address of the GUID is kept, so it must outlive the loader. The names are copied, cut
// to 31 and 259 bytes.
CComponentLoader::CComponentLoader(const GUID& iid, DWORD version, const char* factory,
                                   const char* module, IModuleHost* host)
    : iid_(&iid), version_(version), host_(host ? host : &DefaultModuleHost()) {
  CopyName(factory_, sizeof(factory_), factory);
  CopyName(module_, sizeof(module_), module);
  error_[0] = '\0';
}

CComponentLoader::~CComponentLoader() { Reset(); }

void CComponentLoader::Reset() {
  // The object goes before its module, since the code of its Release lives there.
  if (object_ != nullptr) {
    static_cast<IUnknownEx*>(object_)->Release();
    object_ = nullptr;
  }
  if (module_handle_ != nullptr) {
    host_->Free(module_handle_);
    module_handle_ = nullptr;
  }
}

// The format must hold exactly one %s, which takes arg.
void CComponentLoader::SetError(const char* format, const char* arg) {
  char text[512];
  std::snprintf(text, sizeof(text), format, arg);
  // Cut to the field without splitting a double-byte character.
  gbk::CopyToField(error_, sizeof(error_), text);
}

void CComponentLoader::UnloadComponent() {
  error_[0] = '\0';
  Reset();
}

bool CComponentLoader::LoadComponent() {
  error_[0] = '\0';
  Reset();
  // The name test comes first, so the host is never asked to load a name with a path in it.
  if (!IsBareModuleName(module_) || (module_handle_ = host_->Load(module_)) == nullptr) {
    SetError("“%s”模块加载失败", module_);
    return false;
  }
  ComponentFactory create = host_->Find(module_handle_, factory_);
  if (create == nullptr) {
    SetError("找不到组件创建函数“%s”", factory_);
    return false;
  }
  void* object = nullptr;
  try {
    object = create(*iid_, version_);
  } catch (const char* text) {
    SetError("由于“%s”，组件创建失败", text ? text : "");
    return false;
  } catch (...) {
    SetError("组件创建函数“%s”产生未知异常错误，组件创建失败", factory_);
    return false;
  }
  if (object == nullptr) {
    // A guarded factory in another module reports what it caught.
    if (ComponentFailureQuery query = host_->FindFailureQuery(module_handle_)) {
      // The text belongs to the module, so it is copied into error_ while the module is still
      // loaded. Kind 0 falls through to the general message below.
      const char* text = nullptr;
      const int kind = query(&text);
      if (kind == 1) {
        SetError("由于“%s”，组件创建失败", text ? text : "");
        return false;
      }
      if (kind == 2) {
        SetError("组件创建函数“%s”产生未知异常错误，组件创建失败", factory_);
        return false;
      }
    }
    SetError("调用函数“%s”生成对象失败", factory_);
    return false;
  }
  object_ = object;
  return true;
}
