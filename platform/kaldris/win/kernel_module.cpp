// Kaldris.dll: the client kernel for games that are no frame dialog.
#include "platform/kaldris/win/game_kernel.h"

COMPONENT_FAILURE_EXPORT
COMPONENT_FACTORY(CreateClientKernel, {
  CGameKernel* kernel = new CGameKernel(true);
  void* p = kernel->QueryInterface(iid, version);
  if (p == nullptr) kernel->Release();
  return p;
})
