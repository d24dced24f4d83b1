#include "tools/peer/bmj_game.h"
#include "tools/peer/dmj_game.h"
#include "tools/peer/kmj_game.h"

namespace peer {

std::unique_ptr<IGameModule> MakeMjGame(const std::string& game, CGameTable& table, const tagMjOptions& options) {
  if (game == "kmj") return std::make_unique<CKmjGame>(table, options);
  if (game == "dmj") return std::make_unique<CDmjGame>(table, options);
  if (game == "bmj") return std::make_unique<CBmjGame>(table, options);
  return nullptr;
}

}  // namespace peer
