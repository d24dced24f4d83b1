/*
 * Runs the server's side of a tile-linking match: one deal for all chairs, checked moves,
 * automatic players on timers, and a ranking at the end. StartGame fills the seats, and from then
 * on client messages, timers and seat changes work on that same array. Links from clients and from
 * automatic players meet in MakeLink, and a chair's game ends through SetOut, which calls EndMatch
 * at the first cleared board or when nobody is left playing. The boards kept here decide; clients
 * are told of changes by records and are put right by a scene.
 */
#include "tools/peer/tile_match_game.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "tiles/core/board_layouts.h"
#include "tiles/core/board_play.h"
#include "tiles/core/link_rules.h"

namespace peer {

using namespace tiles;

namespace {

// The bytes are copied as they lie in memory, padding included, so T has to be a plain record
// without pointers.
template <class T>
std::vector<BYTE> Bytes(const T& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(p, p + sizeof(T));
}

int CountTiles(const tagTileBoard& board) {
  int n = 0;
  for (BYTE cell : board.cells) n += cell != TILE_EMPTY;
  return n;
}

// Whether the board empties when the first hint pair is taken again and again.
bool ClearsByHints(tagTileBoard board) {
  tagTilePoint a, b;
  // The board is a copy, so the caller's stays whole. False means only that this one order of
  // taking pairs got stuck; another order might still clear the board.
  while (FindHintPair(board, a, b)) {
    CellAt(board, a) = TILE_EMPTY;
    CellAt(board, b) = TILE_EMPTY;
  }
  return !HasTilesLeft(board);
}

// The same values on the same cells, in any order.
bool SameTiles(const tagTileBoard& a, const tagTileBoard& b) {
  std::array<int, 256> counts = {};
  for (int i = 0; i < TILE_CELLS; ++i) {
    // Tiles may trade places but not move to an empty cell: 3, 5, empty may become 5, 3, empty,
    // but not 3, empty, 5. The 256 counters cover whatever byte a client puts in a cell.
    if ((a.cells[i] == TILE_EMPTY) != (b.cells[i] == TILE_EMPTY)) return false;
    ++counts[a.cells[i]];
    --counts[b.cells[i]];
  }
  return std::all_of(counts.begin(), counts.end(), [](int n) { return n == 0; });
}

}  // namespace

bool IsTileHostileMode(const std::string& mode) {
  // These spellings must match the ones passed to Hostile() further down.
  static const char* const kModes[] = {"tile-off-board", "tile-unequal", "tile-short-deal", "tile-wrong-scene",
                                       "tile-bad-chair"};
  return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes);
}

// The generator starts from the seed alone, so equal options and an equal order of draws repeat a
// match. The boards are cleared here because they can be read before the first deal.
CTileMatchGame::CTileMatchGame(CGameTable& table, const tagTileOptions& options)
    : table_(table), options_(options), rng_(options.seed * 2654435761u + 0x2545F491u) {
  ClearBoard(dealt_);
  for (tagSeat& s : seats_) ClearBoard(s.board);
}

std::uint32_t CTileMatchGame::Draw() {
  rng_ = rng_ * 1664525u + 1013904223u;
  // The lowest bits of such a generator repeat after very few steps, so they are dropped; 24 bits
  // remain. An added or removed call shifts every later draw.
  return rng_ >> 8;
}

BYTE CTileMatchGame::GameStatus() const { return playing_ ? TILE_STATUS_PLAYING : TILE_STATUS_FREE; }

LONG CTileMatchGame::Ticks(WORD chair) const {
  const tagSeat& s = seats_[chair % kChairs];
  // A chair that went out without clearing shows the full count, a cleared one 0. Otherwise half
  // seconds since the last link are counted up to the limit: 7300 ms gives 14.
  if (!playing_ || s.out) return s.out && !s.cleared ? TILE_CLOCK_TICKS : 0;
  const std::uint64_t since = table_.Now() > s.lastLinkAt ? table_.Now() - s.lastLinkAt : 0;
  return LONG(std::min<std::uint64_t>(TILE_CLOCK_TICKS, since / 500));
}

// ---- the deal ----

tagTileBoard CTileMatchGame::DealBoard() {
  const int layoutIndex = options_.layout >= 0 ? options_.layout % TILE_LAYOUT_COUNT : int(Draw() % TILE_LAYOUT_COUNT);
  const tagTileBoard& layout = *BoardLayout(layoutIndex);
  std::vector<int> marked;
  for (int i = 0; i < TILE_CELLS; ++i)
    if (layout.cells[i] != 0) marked.push_back(i);
  // Zero pairs means the whole layout. Otherwise the first cells in index order are kept, so 12
  // pairs leave at most 24 marked cells.
  if (options_.pairs > 0 && options_.pairs * 2 < marked.size()) marked.resize(options_.pairs * 2);
  tagTileBoard board;
  // A board that the first hint pair clears again and again can be cleared by anybody; a few
  // draws find one.
  for (int attempt = 0; attempt < 200; ++attempt) {
    ClearBoard(board);
    std::vector<int> cells = marked;
    // Each round puts one kind on two random free cells, so every kind occurs an even number of
    // times. With an odd number of marked cells the last one stays empty.
    while (cells.size() >= 2) {
      const BYTE kind = BYTE(Draw() % TILE_KINDS);
      for (int k = 0; k < 2; ++k) {
        const std::size_t at = Draw() % cells.size();
        board.cells[cells[at]] = kind;
        cells.erase(cells.begin() + std::ptrdiff_t(at));
      }
    }
    if (ClearsByHints(board)) break;
  }
  // If no attempt passes the hint test, the last board is dealt as it is.
  return board;
}

void CTileMatchGame::StartGame() {
  dealt_ = DealBoard();
  const std::uint64_t now = table_.Now();
  for (tagSeat& s : seats_) {
    // A fresh seat drops the links, props and result of the previous match. The clock start must
    // be set before ArmChair below, which computes the deadline from it, and ArmChair arms nothing
    // until playing_ is true.
    s = tagSeat{};
    s.board = dealt_;
    s.lastLinkAt = now;
    std::memcpy(s.props, options_.props, sizeof(s.props));
  }
  playing_ = true;

  tagTileDeal deal = {};
  deal.board = dealt_;
  for (WORD c = 0; c < kChairs; ++c) deal.cbSeatStatus[c] = TILE_STATUS_PLAYING;
  std::memcpy(deal.cbProps, options_.props, sizeof(deal.cbProps));
  table_.SendGameAll(TILE_EVT_DEAL, &deal, WORD(Hostile("tile-short-deal") ? sizeof(deal) - 1 : sizeof(deal)));
  for (WORD c = 0; c < kChairs; ++c) ArmChair(c);
  SendHostile();
}

// Sends deliberately wrong records right after the deal, for testing how a client takes them. The
// seats themselves are not changed.
void CTileMatchGame::SendHostile() {
  if (Hostile("tile-off-board")) {
    tagTileLinked link = {};
    link.wChair = 0;
    // One column past the last, and below one row above the first, so both cells lie off the
    // board.
    link.lFirstX = TILE_COLUMNS;
    link.lFirstY = 1;
    link.lSecondX = 1;
    link.lSecondY = -1;
    link.cbPropIndex = TILE_PROP_NONE;
    table_.SendGameAll(TILE_EVT_LINKED, &link, sizeof(link));
  }
  if (Hostile("tile-unequal")) {
    for (const tagTableViewer& v : table_.Viewers()) {
      if (!v.watcher || v.chair >= kChairs) continue;
      const tagTileBoard& board = seats_[v.chair].board;
      int first = -1, second = -1;
      // Looks for the first tile and the next one of another kind. A board with a single kind
      // offers no such pair and is skipped.
      for (int i = 0; i < TILE_CELLS && second < 0; ++i) {
        if (board.cells[i] == TILE_EMPTY) continue;
        if (first < 0) first = i;
        else if (board.cells[i] != board.cells[first]) second = i;
      }
      if (second < 0) continue;
      tagTileLinked link = {};
      link.wChair = v.chair;
      link.lFirstX = first % TILE_COLUMNS;
      link.lFirstY = first / TILE_COLUMNS;
      link.lSecondX = second % TILE_COLUMNS;
      link.lSecondY = second / TILE_COLUMNS;
      link.cbPropIndex = TILE_PROP_NONE;
      table_.SendGameTo(v.userId, TILE_EVT_LINKED, &link, sizeof(link));
    }
  }
  if (Hostile("tile-bad-chair")) {
    const tagTilePlayerDone done = {7};
    table_.SendGameAll(TILE_EVT_PLAYER_DONE, &done, sizeof(done));
  }
}

// ---- requests ----

bool CTileMatchGame::OnGameMessage(WORD chair, WORD sub, const BYTE* body, WORD size) {
  // The handlers index seats_ with this chair unchecked, so the bound has to be tested here.
  if (chair >= kChairs) return false;
  switch (sub) {
    case TILE_REQ_TIME_LEFT: return OnTimeLeft(chair, body, size);
    case TILE_REQ_LINK: return OnLink(chair, body, size);
    case TILE_REQ_COMPASS: return OnCompass(chair, size);
    case TILE_REQ_RESERVED: return size == 0 && playing_;
    case TILE_REQ_REARRANGE: return OnRearrange(chair, body, size);
    default: return false;
  }
}

// For well-formed requests that do not fit the server's board. Malformed or untimely ones just
// return false, without notice or scene.
void CTileMatchGame::Refuse(WORD chair, const char* why) {
  const DWORD holder = table_.HolderOf(chair);
  if (holder == 0) return;
  table_.SendNotice(holder, why);
  // The client's board is not the server's: the scene puts it right.
  if (playing_) table_.SendScene(holder);
}

bool CTileMatchGame::OnLink(WORD chair, const BYTE* body, WORD size) {
  tagTileLinkRequest request;
  if (!ReadTileRecord(body, size, request) || (request.cbKind != TILE_LINK_SINGLE && request.cbKind != TILE_LINK_COMBO))
    return false;
  if (!playing_ || seats_[chair].out) return false;
  const tagTilePoint first{request.lFirstX, request.lFirstY};
  const tagTilePoint second{request.lSecondX, request.lSecondY};
  const tagTileBoard& board = seats_[chair].board;
  CTilePath path;
  tagTilePoint corner1 = NoTilePoint(), corner2 = NoTilePoint();
  // The order matters: both points must be on the board before CellAt reads them, and a cell must
  // not pair with itself, since its value would match. Of the path search only the yes or no is
  // used.
  if (!IsOnBoard(first) || !IsOnBoard(second) || SameTilePoint(first, second) ||
      CellAt(board, first) != CellAt(board, second) ||
      !FindLinkPath(board, first, second, path, corner1, corner2)) {
    Refuse(chair, "这两个棋子不能相连");
    return false;
  }
  MakeLink(chair, first, second);
  return true;
}

// The pair must already be checked, by OnLink or by FindHintPair; nothing is tested again here.
void CTileMatchGame::MakeLink(WORD chair, tagTilePoint first, tagTilePoint second) {
  tagSeat& s = seats_[chair];
  CellAt(s.board, first) = TILE_EMPTY;
  CellAt(s.board, second) = TILE_EMPTY;
  ++s.links;
  s.lastLinkAt = table_.Now();

  tagTileLinked link = {};
  link.wChair = chair;
  link.lFirstX = first.x;
  link.lFirstY = first.y;
  link.lSecondX = second.x;
  link.lSecondY = second.y;
  link.cbPropIndex = TILE_PROP_NONE;
  // Every sixth link earns a prop, in turn: the 6th a compass, the 12th a rearrange, the 18th a
  // compass again. At 9 the count no longer grows, but the record still names the prop.
  if (s.links % 6 == 0) {
    const int index = (s.links / 6) % 2 == 1 ? TILE_PROP_COMPASS : TILE_PROP_REARRANGE;
    if (s.props[index] < 9) ++s.props[index];
    link.cbPropIndex = BYTE(index);
    link.cbPropCount = s.props[index];
  }
  // Goes out before SetOut, so clients see the last pair vanish before the chair is reported done.
  table_.SendGameAll(TILE_EVT_LINKED, &link, sizeof(link));
  if (!HasTilesLeft(s.board)) {
    SetOut(chair, true);
    return;
  }
  ArmChair(chair);
}

bool CTileMatchGame::OnTimeLeft(WORD chair, const BYTE* body, WORD size) {
  // The size test comes first, so an empty body is never read. Only a report of 0 changes
  // anything; other values within the limit are accepted and not stored.
  if (size != 1 || body[0] > TILE_CLOCK_TICKS || !playing_ || seats_[chair].out) return false;
  if (body[0] == 0) SetOut(chair, false);
  return true;
}

bool CTileMatchGame::OnCompass(WORD chair, WORD size) {
  tagSeat& s = seats_[chair];
  if (size != 0 || !playing_ || s.out || s.props[TILE_PROP_COMPASS] == 0) return false;
  --s.props[TILE_PROP_COMPASS];
  return true;
}

bool CTileMatchGame::OnRearrange(WORD chair, const BYTE* body, WORD size) {
  tagTileBoard board;
  tagSeat& s = seats_[chair];
  if (!ReadTileRecord(body, size, board) || !playing_ || s.out || s.props[TILE_PROP_REARRANGE] == 0) return false;
  if (!SameTiles(board, s.board)) {
    Refuse(chair, "重列后的棋子不对");
    return false;
  }
  // The client did the shuffling; its board replaces the seat's and goes to the whole table. The
  // count drops before SendBoard, which reports it. lastLinkAt stays, so a rearrange gains no
  // clock time.
  s.board = board;
  --s.props[TILE_PROP_REARRANGE];
  SendBoard(chair);
  return true;
}

void CTileMatchGame::SendBoard(WORD chair) {
  tagTileBoardUpdate update = {};
  update.wChair = chair;
  update.board = seats_[chair].board;
  update.cbRearrangeCount = seats_[chair].props[TILE_PROP_REARRANGE];
  table_.SendGameAll(TILE_EVT_BOARD, &update, sizeof(update));
}

// ---- the end of a chair's game and of the match ----

void CTileMatchGame::SetOut(WORD chair, bool cleared) {
  tagSeat& s = seats_[chair];
  // A chair goes out once per match; a repeated call must not move outAt or send the record again.
  if (s.out) return;
  s.out = true;
  s.cleared = cleared;
  s.outAt = table_.Now();
  table_.KillTimer(kTimerRobot + chair);
  table_.KillTimer(kTimerClock + chair);
  const tagTilePlayerDone done = {chair};
  table_.SendGameAll(TILE_EVT_PLAYER_DONE, &done, sizeof(done));
  if (cleared || std::all_of(std::begin(seats_), std::end(seats_), [](const tagSeat& x) { return x.out; })) EndMatch();
}

void CTileMatchGame::EndMatch() {
  std::array<WORD, kChairs> order = {0, 1, 2, 3};
  // Cleared boards come first, the earlier the better, then fewer tiles left, then the later exit.
  // Full ties keep chair order through the stable sort. Say chair 2 cleared, chairs 0 and 1 hold 4
  // tiles with 1 out later, and chair 3 holds 10: the order is 2, 1, 0, 3, and a base score of 10
  // pays 30, 10, -10, -30.
  auto better = [&](WORD a, WORD b) {
    const tagSeat& x = seats_[a];
    const tagSeat& y = seats_[b];
    if (x.cleared != y.cleared) return x.cleared;
    if (x.cleared) return x.outAt < y.outAt;
    const int tx = CountTiles(x.board), ty = CountTiles(y.board);
    if (tx != ty) return tx < ty;
    // Still playing when the match ended counts as lasting longest.
    const std::uint64_t ox = x.out ? x.outAt : std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t oy = y.out ? y.outAt : std::numeric_limits<std::uint64_t>::max();
    return ox > oy;
  };
  std::stable_sort(order.begin(), order.end(), better);
  static const LONG kUnits[kChairs] = {3, 1, -1, -3};
  // The product is formed in long long and then clamped; a quarter of the range lets four scores
  // be added up without leaving LONG.
  const long long cap = std::numeric_limits<LONG>::max() / 4;
  tagTileResult result = {};
  std::vector<LONG> scores(kChairs);
  for (WORD place = 0; place < kChairs; ++place) {
    const WORD c = order[place];
    result.cbRank[c] = BYTE(place + 1);
    result.lScore[c] = LONG(std::clamp<long long>((long long)options_.baseScore * kUnits[place], -cap, cap));
    scores[c] = result.lScore[c];
  }
  // Chairs still playing have timers armed, which must not run on past this match.
  for (WORD c = 0; c < kChairs; ++c) {
    table_.KillTimer(kTimerRobot + c);
    table_.KillTimer(kTimerClock + c);
  }
  playing_ = false;
  ++matches_;
  lastResult_ = result;
  table_.SendGameAll(TILE_EVT_RESULT, &result, sizeof(result));
  // Comes last, when the state, the match count and the stored result are final.
  table_.GameEnded(scores);
}

// ---- clocks and the automatic player ----

void CTileMatchGame::ArmChair(WORD chair) {
  // Both timers go first, because the chair may have passed between a client and the automatic
  // player. At most one is armed afterwards.
  table_.KillTimer(kTimerRobot + chair);
  table_.KillTimer(kTimerClock + chair);
  if (!playing_ || seats_[chair].out) return;
  if (IsRobot(chair)) {
    table_.SetTimer(kTimerRobot + chair, options_.thinkMs);
  } else {
    // The client's own clock ends its game; this one stands in for a client gone quiet.
    const std::uint64_t due = seats_[chair].lastLinkAt + kClockMs + options_.graceMs;
    // A deadline already past gives a delay of 0; the unsigned subtraction would otherwise wrap to
    // a huge wait.
    table_.SetTimer(kTimerClock + chair, unsigned(due > table_.Now() ? due - table_.Now() : 0));
  }
}

void CTileMatchGame::OnTimer(unsigned id) {
  if (id >= kTimerRobot && id < kTimerRobot + kChairs) RobotTurn(WORD(id - kTimerRobot));
  if (id >= kTimerClock && id < kTimerClock + kChairs) {
    const WORD chair = WORD(id - kTimerClock);
    if (playing_ && !seats_[chair].out) SetOut(chair, false);
  }
}

void CTileMatchGame::RobotTurn(WORD chair) {
  tagSeat& s = seats_[chair];
  if (!playing_ || s.out) return;
  tagTilePoint a, b;
  // One action per timer: link a pair, else spend a rearrange, else give up. The first two arm the
  // next turn through ArmChair, unless the link emptied the board.
  if (FindHintPair(s.board, a, b)) {
    MakeLink(chair, a, b);
    return;
  }
  if (s.props[TILE_PROP_REARRANGE] > 0) {
    // The shuffle runs on its own generator, so it costs rng_ a single draw however many numbers
    // it needs.
    CSeededRandom random(Draw());
    ShuffleBoard(s.board, random);
    --s.props[TILE_PROP_REARRANGE];
    SendBoard(chair);
    ArmChair(chair);
    return;
  }
  SetOut(chair, false);
}

void CTileMatchGame::OnSeatChanged(WORD chair) {
  if (chair >= kChairs || !playing_ || seats_[chair].out) return;
  // A client taking over starts with a full clock; the automatic player takes a chair its player
  // left.
  if (!IsRobot(chair)) seats_[chair].lastLinkAt = table_.Now();
  ArmChair(chair);
}

// ---- scenes ----

std::vector<BYTE> CTileMatchGame::Scene(const tagTableViewer& v) const {
  if (!playing_) return {};
  tagTileScene scene = {};
  for (WORD c = 0; c < kChairs; ++c) {
    scene.boards[c] = seats_[c].board;
    scene.cbSeatStatus[c] = TILE_STATUS_PLAYING;
  }
  // A viewer without a valid chair still gets all the boards, with props and ticks left at zero.
  if (v.chair < kChairs) {
    std::memcpy(scene.cbProps, seats_[v.chair].props, sizeof(scene.cbProps));
    scene.lTicks = Ticks(v.chair);
  }
  std::vector<BYTE> body = Bytes(scene);
  if (Hostile("tile-wrong-scene")) body.pop_back();
  return body;
}

}  // namespace peer
