/*
 * Builds the Kestova module for "kmj" and gives null for every other name.
 */
#include "tools/peer/kmj_game.h"

namespace peer {

std::unique_ptr<IGameModule> MakeMjGame(const std::string& game, CGameTable& table, const tagMjOptions& options) {
  if (game == "kmj") return std::make_unique<CKmjGame>(table, options);
  return nullptr;
}

}  // namespace peer
