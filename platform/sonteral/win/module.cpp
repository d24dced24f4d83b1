// The factory exports of the Sonteral module.
#include "platform/sonteral/win/tcp_connection.h"

namespace {

// The caller gets only the interface pointer, so when QueryInterface refuses, the object must be
// released here or nobody could free it.
template <typename T>
void* Make(const GUID& iid, DWORD version) {
  T* object = T::Create();
  if (object == nullptr) return nullptr;
  void* wanted = object->QueryInterface(iid, version);
  if (wanted == nullptr) object->Release();
  return wanted;
}

}  // namespace

// The catch-all turns exceptions into null, so none crosses the module's exported boundary.
COMPONENT_EXPORT void* COMPONENT_CALL CreateTCPSocket(const GUID& iid, DWORD version) {
  try {
    return Make<sonteral::CTcpConnection>(iid, version);
  } catch (...) {
    return nullptr;
  }
}

COMPONENT_EXPORT void* COMPONENT_CALL CreateNetworkManager(const GUID& iid, DWORD version) {
  try {
    return Make<sonteral::CNetworkHub>(iid, version);
  } catch (...) {
    return nullptr;
  }
}
