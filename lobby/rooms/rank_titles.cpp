#include "lobby/rooms/rank_titles.h"

namespace {

struct tagRank {
  std::int64_t from;  // the lowest score of the title
  const char* title;
};

// Highest first; the last entry takes every score below the others.
const tagRank kScoreRanks[] = {
    {100000, "至尊"}, {50000, "宗师"}, {20000, "大师"}, {10000, "专家"}, {5000, "高手"}, {2000, "能手"},
    {1000, "熟手"},   {500, "新秀"},   {200, "学徒"},   {0, "新手"},     {INT64_MIN, "菜鸟"},
};
const tagRank kCoinRanks[] = {
    {100000000, "首富"}, {10000000, "富豪"}, {1000000, "财主"}, {100000, "大户"}, {10000, "小康"},
    {1000, "温饱"},      {0, "贫农"},        {INT64_MIN, "负债"},
};

template <std::size_t N>
const char* Find(const tagRank (&ranks)[N], std::int64_t score) {
  for (const tagRank& rank : ranks)
    if (score >= rank.from) return rank.title;
  return ranks[N - 1].title;
}

}  // namespace

void CRankTitles::Prepare(const char*, WORD serverType) {
  // One table for every game: the kind's folder only names which game asks.
  coins_ = serverType == 2;
  prepared_ = true;
}

const char* CRankTitles::TitleFor(std::int64_t score) const {
  if (!prepared_) return "";
  return coins_ ? Find(kCoinRanks, score) : Find(kScoreRanks, score);
}
