#include "tools/peer/room_robots.h"

namespace peer {

namespace {

struct tagRobotName {
  const char* name;
  BYTE sex;  // 1 male, 0 female, as the configured users
};

const tagRobotName kNames[] = {
    {"老张", 1}, {"阿龙", 1}, {"大壮", 1}, {"小虎", 1}, {"老李", 1}, {"铁柱", 1}, {"阿飞", 1},
    {"浪子", 1}, {"孤狼", 1}, {"北风", 1}, {"老赵", 1}, {"阿宝", 1}, {"胖子", 1}, {"小马", 1},
    {"大鹏", 1}, {"老孙", 1}, {"阿福", 1}, {"二哥", 1}, {"雷子", 1}, {"冬瓜", 1}, {"老杨", 1},
    {"飞鱼", 1}, {"山猫", 1}, {"阿强", 1}, {"大伟", 1}, {"老吴", 1}, {"钓鱼翁", 1}, {"追风", 1},
    {"小红", 0}, {"丫头", 0}, {"莉莉", 0}, {"阿萍", 0}, {"小丽", 0}, {"婷婷", 0}, {"萌萌", 0},
    {"雪儿", 0}, {"丁香", 0}, {"小兰", 0}, {"阿娟", 0}, {"晓梅", 0}, {"甜甜", 0}, {"蝴蝶", 0},
    {"紫烟", 0}, {"小鱼", 0}, {"花花", 0}, {"琳琳", 0}, {"静静", 0}, {"玉兰", 0}, {"彩霞", 0},
    {"小月", 0}, {"思思", 0}, {"佳佳", 0},
};
constexpr std::size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

}  // namespace

bool IsRobotUserId(DWORD id) {
  return id >= kRobotUserIdFirst && id - kRobotUserIdFirst < 65536ull * kRobotIdsPerRoom;
}

std::size_t CRobotRoster::NameCount() { return kNameCount; }

const char* CRobotRoster::NameAt(std::size_t i) { return i < kNameCount ? kNames[i].name : nullptr; }

CRobotRoster::CRobotRoster(WORD port, std::uint32_t seed)
    : first_(kRobotUserIdFirst + DWORD(port) * kRobotIdsPerRoom), rng_(seed * 2246822519u + 0x165667B1u) {}

std::uint32_t CRobotRoster::Next(std::uint32_t range) {
  // Our own generator, so a seed draws the same users with every library.
  rng_ = rng_ * 1664525u + 1013904223u;
  return range == 0 ? 0 : (rng_ >> 8) % range;
}

tagPeerRoomUser CRobotRoster::Make(const std::function<bool(DWORD)>& idTaken,
                                   const std::function<bool(const std::string&)>& nameTaken) {
  tagPeerRoomUser u;
  // Ids are not reused within a run while the range lasts: a lobby keeps a user's face and
  // record by id.
  for (DWORD tries = 0; tries < kRobotIdsPerRoom; ++tries) {
    u.userId = first_ + next_;
    next_ = (next_ + 1) % kRobotIdsPerRoom;
    if (!idTaken(u.userId)) break;
  }
  u.gameId = u.userId;

  // A free name of the list from a drawn place on; when every one is held, the list again with
  // a number.
  const std::size_t start = Next(kNameCount);
  const tagRobotName* pick = nullptr;
  for (unsigned round = 0; pick == nullptr && round < 1000; ++round) {
    for (std::size_t i = 0; i < kNameCount; ++i) {
      const tagRobotName& candidate = kNames[(start + i) % kNameCount];
      std::string name = candidate.name;
      if (round > 0) name += std::to_string(round + 1);
      if (nameTaken(name)) continue;
      pick = &candidate;
      u.name = name;
      break;
    }
  }
  if (pick == nullptr) u.name = "玩家" + std::to_string(u.userId - first_);  // never in practice
  u.sex = pick != nullptr ? pick->sex : 1;
  u.face = WORD(Next(kRobotFaceCount));
  u.memberOrder = Next(6) == 0 ? BYTE(1 + Next(2)) : 0;

  // A regular's record: tens to hundreds of games, a win rate of 35 to 62 per cent, a few draws
  // and now and then an escape; the points follow the balance of wins and losses.
  const LONG games = LONG(20 + Next(380));
  u.draws = LONG(Next(std::uint32_t(games / 15 + 1)));
  u.wins = (games - u.draws) * LONG(35 + Next(28)) / 100;
  u.losses = games - u.draws - u.wins;
  u.escapes = Next(5) == 0 ? LONG(1 + Next(3)) : 0;
  u.points = (u.wins - u.losses) * LONG(2 + Next(11)) + LONG(Next(41)) - 20;
  u.table = 0xFFFF;
  u.chair = 0xFFFF;
  u.status = 1;
  return u;
}

}  // namespace peer
