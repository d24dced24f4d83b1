// peer: the local test service. Speaks the logon server protocol on a loopback address, and the
// room-server protocol on the port of every configured room (whose tables play Doudizhu with
// automatic players when the room has a roomgame line), records what it receives, and ends by
// itself after its lifetime or on SIGTERM/SIGINT.
//
//   peer --config FILE [--address 127.x.y.z] [--port 9001] [--record FILE] [--lifetime SECONDS]
//        [--hostile MODE]
//
// Prints "ready" on its output once it listens.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/peer/logon_service.h"
#include "tools/peer/peer_server.h"
#include "tools/peer/room_service.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

int Usage(const char* why) {
  std::fprintf(stderr, "peer: %s\nusage: peer --config FILE [--address 127.x.y.z] [--port N] [--record FILE] "
               "[--lifetime SECONDS] [--hostile MODE]\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* address = "127.0.0.1";
  const char* configPath = nullptr;
  const char* recordPath = nullptr;
  const char* hostile = nullptr;
  long port = LS_SERVER_PORT;
  long lifetime = 120;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(("missing value for " + arg).c_str());
    const char* value = argv[++i];
    if (arg == "--address") address = value;
    else if (arg == "--config") configPath = value;
    else if (arg == "--record") recordPath = value;
    else if (arg == "--hostile") hostile = value;
    else if (arg == "--port") port = std::strtol(value, nullptr, 10);
    else if (arg == "--lifetime") lifetime = std::strtol(value, nullptr, 10);
    else return Usage(("unknown option " + arg).c_str());
  }
  if (configPath == nullptr) return Usage("no configuration");
  if (port <= 0 || port > 0xFFFF) return Usage("bad port");
  if (lifetime <= 0 || lifetime > 3600) return Usage("lifetime must be 1 to 3600 seconds");

  tagPeerConfig config;
  std::string error;
  if (!LoadPeerConfig(configPath, &config, &error)) return Usage(error.c_str());
  if (hostile != nullptr) config.hostile = hostile;

  CPeerFaces faces(config);
  CPeerServer server;
  if (!server.Listen(address, WORD(port), &error)) return Usage(error.c_str());
  std::vector<std::unique_ptr<CRoomService>> rooms;
  for (const tagPeerRoom& room : config.rooms) {
    rooms.push_back(std::make_unique<CRoomService>(config, room, server, &faces));
    if (!server.Listen(address, room.port, &error, rooms.back().get())) return Usage(error.c_str());
  }
  if (recordPath != nullptr && !server.OpenRecord(recordPath, &error)) return Usage(error.c_str());

  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);
  std::printf("ready\n");
  std::fflush(stdout);

  CLogonService service(config, &faces);
  server.Run(service, int(lifetime), &g_stop);
  return 0;
}
