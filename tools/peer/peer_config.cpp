/*
 * Reads the peer's text configuration into a tagPeerConfig, one entry at a time. ParsePeerConfig
 * strips comments and blanks from each line, splits off the key and hands key and rest to
 * ParseLine, which passes keys beginning with room on to ParseRoomLine. Both cut the rest with
 * Fields, check the pieces with Number, Name and Clock, and then append a record or set a value in
 * the config. A room line must come before the lines that name its port. Parsing stops at the
 * first bad line, and what earlier lines added stays in the config.
 */
#include "tools/peer/peer_config.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Splits `line` into `count` fields, the last taking the rest of the line.
bool Fields(const std::string& line, std::size_t count, std::vector<std::string>* out, std::size_t optional = 0) {
  out->clear();
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    // The line ran out after i fields, which is enough only when the missing ones are optional.
    // With count 9 and optional 1, eight fields pass and seven fail.
    if (at >= line.size()) return i + optional >= count;
    if (i + 1 == count) {
      std::string rest = line.substr(at);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
      out->push_back(rest);
      return true;
    }
    std::size_t end = line.find_first_of(" \t", at);
    if (end == std::string::npos) end = line.size();
    out->push_back(line.substr(at, end - at));
    at = end;
  }
  return true;
}

// Base 0 lets the prefix choose the base: 0x1F reads as 31 and 010 as 8. The whole text must be
// used up, so 12a fails at the a, and *value is written only on success.
bool Number(const std::string& text, unsigned long max, unsigned long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 0);
  if (*end != '\0' || v > max) return false;
  *value = v;
  return true;
}

// The text must be shorter than the field so that a terminating zero fits: a field of 32 takes at
// most 31 bytes. Clearing the field first supplies that zero and the padding behind it.
template <std::size_t N>
bool Name(const std::string& text, char (&field)[N]) {
  if (text.size() >= N) return false;
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size());
  return true;
}

// Both parts are checked before either output is written, so a refused time leaves the caller's
// values as they were. 24:00 fails, since hours end at 23.
bool Clock(const std::string& text, WORD* hour, WORD* minute) {
  const std::size_t colon = text.find(':');
  unsigned long h, m;
  if (colon == std::string::npos || !Number(text.substr(0, colon), 23, &h) || !Number(text.substr(colon + 1), 59, &m))
    return false;
  *hour = WORD(h);
  *minute = WORD(m);
  return true;
}

bool ParseRoomLine(const std::string& key, const std::string& rest, tagPeerConfig* c, std::string* why) {
  std::vector<std::string> f;
  unsigned long v[16];
  // Callers run Fields first in the same || chain, so f[i] exists by the time it is read here.
  auto nums = [&](std::size_t from, std::size_t to, unsigned long max) {
    for (std::size_t i = from; i < to; ++i)
      if (!Number(f[i], max, &v[i - from])) return false;
    return true;
  };
  if (key == "room") {
    if (!Fields(rest, 8, &f) || !nums(0, 7, 0xFFFF) || !Number(f[7], 0xFFFFFFFF, &v[7])) {
      *why = "room: port kind server tables chairs type hide config";
      return false;
    }
    // Later room lines find their room by this port, so it has to be unique and not zero.
    if (FindPeerRoom(c, WORD(v[0])) != nullptr || v[0] == 0) {
      *why = "room: port in use or zero";
      return false;
    }
    tagPeerRoom room;
    room.port = WORD(v[0]);
    room.kindId = WORD(v[1]);
    room.serverId = WORD(v[2]);
    room.tables = WORD(v[3]);
    room.chairs = WORD(v[4]);
    room.serverType = WORD(v[5]);
    room.hide = BYTE(v[6] != 0);
    room.configValue = DWORD(v[7]);
    c->rooms.push_back(room);
    return true;
  }
  // Every other room line names its room first.
  const std::size_t space = rest.find_first_of(" \t");
  unsigned long port;
  // A missing port, or a port with nothing after it, is refused with `why` left empty;
  // ParsePeerConfig then supplies the general message.
  if (space == std::string::npos || !Number(rest.substr(0, space), 0xFFFF, &port)) return false;
  tagPeerRoom* room = FindPeerRoom(c, WORD(port));
  if (room == nullptr) {
    *why = key + ": no room on port " + std::to_string(port);
    return false;
  }
  std::string tail = rest.substr(space);
  tail.erase(0, std::min(tail.size(), tail.find_first_not_of(" \t")));
  if (key == "roomuser") {
    if (!Fields(tail, 15, &f) || !nums(0, 3, 0xFFFFFFFF) || v[2] > 0xFFFF) return false;
    tagPeerRoomUser u;
    u.userId = DWORD(v[0]);
    u.gameId = DWORD(v[1]);
    u.face = WORD(v[2]);
    unsigned long w[12];
    // f[3] to f[8] land in w[0] to w[5]: sex, member order, master bits, table, chair and status.
    // All are read with the widest limit, and the check after the loop narrows each to what its
    // field can hold.
    for (std::size_t i = 3; i < 9; ++i)
      if (!Number(f[i], 0xFFFFFFFF, &w[i - 3])) return false;
    if (w[0] > 255 || w[1] > 255 || w[3] > 0xFFFF || w[4] > 0xFFFF || w[5] > 6) return false;
    u.sex = BYTE(w[0]);
    u.memberOrder = BYTE(w[1]);
    u.adminBits = DWORD(w[2]);
    u.table = WORD(w[3]);
    u.chair = WORD(w[4]);
    u.status = BYTE(w[5]);
    // These five may be negative, so they are read as signed decimals with strtol instead of
    // Number. f[9] to f[13] follow the order of this array.
    LONG* counts[5] = {&u.points, &u.wins, &u.losses, &u.draws, &u.escapes};
    for (int i = 0; i < 5; ++i) {
      char* end = nullptr;
      const long n = std::strtol(f[9 + i].c_str(), &end, 10);
      if (*end != '\0' || f[9 + i].empty()) return false;
      *counts[i] = LONG(n);
    }
    u.name = f[14];
    if (u.name.empty() || u.name.size() >= 32) return false;
    room->users.push_back(u);
    return true;
  }
  if (key == "roomgifts") {
    room->gifts = tail == "1";
    return tail == "0" || tail == "1";
  }
  if (key == "roommaster") {
    if (!Fields(tail, 2, &f) || !nums(0, 2, 0xFFFFFFFF)) return false;
    room->masters.push_back({DWORD(v[0]), DWORD(v[1])});
    return true;
  }
  if (key == "roomlock") {
    // The password is the last field, so it may hold inner blanks, and it ends at 32 bytes.
    if (!Fields(tail, 2, &f) || !nums(0, 1, 0xFFFF) || f[1].size() > 32) return false;
    room->locks.push_back({WORD(v[0]), f[1]});
    return true;
  }
  if (key == "roomstep") {
    if (tail.empty()) return false;
    room->script.push_back(tail);
    return true;
  }
  if (key == "roomscript") {
    // The script is read now, while parsing, and its steps go behind those that earlier roomstep
    // and roomscript lines gave the room.
    std::ifstream file(tail);
    if (!file) {
      *why = "cannot read script " + tail;
      return false;
    }
    for (std::string line; std::getline(file, line);) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      // Only a # in the first column makes a comment here, so a step in a script file can contain
      // one. A roomstep line cannot, because ParsePeerConfig cuts it at the first #.
      if (!line.empty() && line[0] != '#') room->script.push_back(line);
    }
    return true;
  }
  if (key == "roomgame") {
    std::istringstream in(tail);
    std::string game;
    in >> game;
    if (game != "ddz" && game != "fer" && game != "kmj" && game != "dmj" && game != "bmj" && game != "halvista" &&
        game != "ravedor" && game != "tile") {
      *why = "roomgame: unknown game " + game;
      return false;
    }
    // The room line has already fixed the chairs, so the game must fit them: three for ddz, four
    // for the others.
    if (room->chairs != (game == "ddz" ? 3 : 4)) {
      *why = "roomgame: " + game + (game == "ddz" ? " needs 3 chairs a table" : " needs 4 chairs a table");
      return false;
    }
    room->game = game;
    for (std::string option; in >> option;) {
      const std::size_t eq = option.find('=');
      unsigned long value = 0;
      const std::string name = eq == std::string::npos ? option : option.substr(0, eq);
      // base has its own upper limit here; other names pass with any 32-bit value and meet their
      // range in the chain below. A value outside it, such as turn=0 or base=0, falls through to
      // the last branch and gets the same message as an unknown name.
      if (eq == std::string::npos || !Number(option.substr(eq + 1), name == "base" ? 1000000 : 0xFFFFFFFF, &value)) {
        *why = "roomgame: option " + option + " is not name=number";
        return false;
      }
      if (name == "seed") {
        room->seed = std::uint32_t(value);
        // Zero is a valid seed, so a flag of its own tells a given seed from none.
        room->seedSet = true;
      } else if (name == "base" && value > 0) {
        room->baseScore = LONG(value);
      } else if (name == "pairs" && value <= 105) {
        room->pairs = unsigned(value);
      } else if ((name == "think" || name == "deal" || name == "pause") && value <= 600000) {
        (name == "think" ? room->thinkMs : name == "deal" ? room->dealMs : room->pauseMs) = unsigned(value);
      } else if (name == "open" && value <= 600000) {
        room->openMs = unsigned(value);
      } else if (name == "turn" && value >= 1 && value <= 99) {
        room->turnSeconds = unsigned(value);
      } else {
        *why = "roomgame: unknown or out-of-range option " + option;
        return false;
      }
    }
    return true;
  }
  if (key == "roomhostile") {
    room->hostile = tail;
    return !tail.empty();
  }
  *why = "unknown entry " + key;
  return false;
}

bool ParseLine(const std::string& key, const std::string& rest, tagPeerConfig* c, std::string* why) {
  std::vector<std::string> f;
  unsigned long v[8];
  // Results are stored from v[0] on, wherever the fields start: for an account, nums(2, 7, ...)
  // reads f[2] to f[6] into v[0] to v[4].
  auto nums = [&](std::size_t from, std::size_t to, unsigned long max) {
    for (std::size_t i = from; i < to; ++i)
      if (!Number(f[i], max, &v[i - from])) return false;
    return true;
  };
  if (key == "account") {
    if (!Fields(rest, 9, &f, 1) || !nums(2, 7, 0xFFFFFFFF)) return false;
    tagPeerAccount a;
    a.name = f[0];
    a.password = f[1];
    a.userId = DWORD(v[0]);
    a.gameId = DWORD(v[1]);
    a.face = WORD(v[2]);
    a.memberOrder = BYTE(v[3]);
    a.faceVersion = DWORD(v[4]);
    a.club = f.size() > 7 ? f[7] : "";
    a.motto = f.size() > 8 ? f[8] : "";
    c->accounts.push_back(a);
    return true;
  }
  if (key == "type") {
    tagListType t{};
    if (!Fields(rest, 3, &f) || !nums(0, 2, 0xFFFF) || !Name(f[2], t.szTypeName)) return false;
    t.wSortID = WORD(v[0]);
    t.wTypeID = WORD(v[1]);
    c->types.push_back(t);
    return true;
  }
  if (key == "kind") {
    tagListKind k{};
    unsigned a, b, d, e;
    char tail;
    if (!Fields(rest, 7, &f) || !nums(0, 3, 0xFFFF) || !Number(f[4], 0xFFFFFFFF, &v[4]) ||
        std::sscanf(f[3].c_str(), "%u.%u.%u.%u%c", &a, &b, &d, &e, &tail) != 4 || a > 255 || b > 255 || d > 255 ||
        e > 255 || !Name(f[5], k.szProcessName) || !Name(f[6], k.szKindName)) {
      *why = "kind: sort type kind a.b.c.d online program name";
      return false;
    }
    k.wSortID = WORD(v[0]);
    k.wTypeID = WORD(v[1]);
    k.wKindID = WORD(v[2]);
    k.cbVersionMajor = BYTE(a);
    k.cbVersionMinor = BYTE(b);
    k.cbVersionBuild = BYTE(d);
    k.cbVersionRevision = BYTE(e);
    k.dwOnLineCount = DWORD(v[4]);
    c->kinds.push_back(k);
    return true;
  }
  if (key == "station") {
    tagListStation s{};
    if (!Fields(rest, 5, &f) || !nums(0, 4, 0xFFFF) || !Name(f[4], s.szStationName)) return false;
    s.wSortID = WORD(v[0]);
    s.wKindID = WORD(v[1]);
    s.wParentID = WORD(v[2]);
    s.wStationID = WORD(v[3]);
    c->stations.push_back(s);
    return true;
  }
  if (key == "server") {
    tagListServer s{};
    in_addr addr{};
    if (!Fields(rest, 8, &f) || !nums(0, 5, 0xFFFF) || inet_pton(AF_INET, f[5].c_str(), &addr) != 1 ||
        !Number(f[6], 0xFFFFFFFF, &v[6]) || !Name(f[7], s.szServerName))
      return false;
    s.wSortID = WORD(v[0]);
    s.wKindID = WORD(v[1]);
    s.wServerID = WORD(v[2]);
    s.wStationID = WORD(v[3]);
    s.wServerPort = WORD(v[4]);
    std::memcpy(&s.dwServerAddr, &addr, 4);  // network order: the bytes in memory are a.b.c.d
    s.dwOnLineCount = DWORD(v[6]);
    c->servers.push_back(s);
    return true;
  }
  if (key == "portal") {
    c->portal = rest;
    return !rest.empty();
  }
  if (key == "version") {
    // The limit of 1 admits 0 and 1 only; without a version line versionNotice keeps its -1.
    if (!Fields(rest, 1, &f) || !Number(f[0], 1, &v[0])) return false;
    c->versionNotice = int(v[0]);
    return true;
  }
  if (key == "task") {
    tagOfflineTask t{};
    if (!Fields(rest, 3, &f, 1) || !Clock(f[0], &t.wStartHour, &t.wStartMinute) || !Clock(f[1], &t.wEndHour, &t.wEndMinute))
      return false;
    if (f.size() > 2) {
      std::stringstream props(f[2]);
      std::string item;
      while (std::getline(props, item, ',')) {
        unsigned long prop;
        // The slot check comes before the write, so the count never passes LS_TASK_PROP_SLOTS and
        // one item too many refuses the whole line. An empty item, as in 5,,6, fails in Number.
        if (t.wPropCount >= LS_TASK_PROP_SLOTS || !Number(item, 0xFFFFFFFF, &prop)) return false;
        t.dwPropIndex[t.wPropCount++] = DWORD(prop);
      }
    }
    c->tasks.push_back(t);
    return true;
  }
  if (key == "face") {
    tagPeerFace face;
    if (!Fields(rest, 2, &f) || !Number(f[0], 0xFFFFFFFF, &v[0])) return false;
    std::ifstream file(f[1], std::ios::binary);
    if (!file) {
      *why = "cannot read face file " + f[1];
      return false;
    }
    face.userId = DWORD(v[0]);
    // The whole file is copied into memory here, so a later change to it does not show in the
    // config.
    face.data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    c->faces.push_back(face);
    return true;
  }
  // This tests the prefix only, so a misspelt room key is first checked for a known port and then
  // reported as unknown.
  if (key.rfind("room", 0) == 0) return ParseRoomLine(key, rest, c, why);
  if (key == "hostile") {
    c->hostile = rest;
    return !rest.empty();
  }
  *why = "unknown entry " + key;
  return false;
}

}  // namespace

bool ParsePeerConfig(const std::string& text, tagPeerConfig* config, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::size_t hash = line.find('#');
    // The cut comes before the line is split, so no value can hold a #, names and passwords
    // included.
    if (hash != std::string::npos) line.erase(hash);
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) continue;
    const std::size_t keyEnd = line.find_first_of(" \t", start);
    const std::string key = line.substr(start, keyEnd == std::string::npos ? std::string::npos : keyEnd - start);
    std::string rest = keyEnd == std::string::npos ? "" : line.substr(keyEnd);
    // With no other character found, find_first_not_of gives npos, and std::min turns that into
    // erasing the whole text.
    rest.erase(0, std::min(rest.size(), rest.find_first_not_of(" \t")));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
    std::string why;
    if (!ParseLine(key, rest, config, &why)) {
      *error = "line " + std::to_string(number) + ": " + (why.empty() ? "cannot read " + key : why);
      return false;
    }
  }
  return true;
}

// The pointer leads into config->rooms and holds only until another room is added, since the
// vector may then move its elements.
tagPeerRoom* FindPeerRoom(tagPeerConfig* config, WORD port) {
  for (tagPeerRoom& room : config->rooms)
    if (room.port == port) return &room;
  return nullptr;
}

bool LoadPeerConfig(const char* path, tagPeerConfig* config, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = std::string("cannot read ") + path;
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  // An empty file gives an empty text, which parses successfully and adds nothing.
  return ParsePeerConfig(text.str(), config, error);
}
