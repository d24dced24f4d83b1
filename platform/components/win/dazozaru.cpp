// The transfer service: keeps the download orders it is offered. It never starts a program:
// whatever it fetches is for the user to install.
#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/components/component_interfaces.h"

namespace {

// Holds accepted orders in memory in the order they came, one per file name. The object deletes
// itself on Release, and its queue goes with it.
class CTransferService final : public ITransferService {
 public:
  void COMPONENT_CALL Release() override { delete this; }
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    if (InterfaceMatches(iid, version, IID_ITransferService, VER_TRANSFER_SERVICE))
      return static_cast<ITransferService*>(this);
    if (AsksForUnknown(iid, version)) return static_cast<IUnknownEx*>(this);
    return nullptr;
  }
  int COMPONENT_CALL GetQueuedCount() override { return int(orders_.size()); }
  BOOL COMPONENT_CALL CancelAll() override {
    orders_.clear();
    return TRUE;
  }
  BOOL COMPONENT_CALL QueueDownload(int kind, const tagFetchOrder* order) override {
    // The kind is tested first and the null check comes before cbFlag is read, so a null order is
    // refused without being touched.
    if (kind != 1 || order == nullptr || order->cbFlag != 1) return FALSE;
    tagFetchOrder copy;
    // The order is copied before its strings are ended, which leaves the caller's const record
    // unchanged. The forced NULs keep strcmp below inside szFile even when a field arrives full.
    std::memcpy(&copy, order, sizeof(copy));
    copy.szName[sizeof(copy.szName) - 1] = '\0';
    copy.szFile[sizeof(copy.szFile) - 1] = '\0';
    copy.szFolder[sizeof(copy.szFolder) - 1] = '\0';
    copy.szAddress[sizeof(copy.szAddress) - 1] = '\0';
    // Only szFile decides, and case counts: "Dove.EXE" and "dove.exe" would be two orders. For a
    // repeat the first order is kept and later details are dropped.
    for (const auto& o : orders_)
      if (std::strcmp(o.szFile, copy.szFile) == 0) return TRUE;  // already offered
    orders_.push_back(copy);
    return TRUE;
  }

 private:
  std::vector<tagFetchOrder> orders_;
};

}  // namespace

// A request for an unsupported interface or version releases the new service and returns null, so
// no object is left behind.
COMPONENT_FAILURE_EXPORT
COMPONENT_FACTORY(CreateDownLoadService, {
  CTransferService* service = new CTransferService;
  void* p = service->QueryInterface(iid, version);
  if (p == nullptr) service->Release();
  return p;
})
