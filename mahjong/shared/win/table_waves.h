// The table's three effect sounds, each on a player of its own so that one never cuts another
// short; any other sound goes to the frame's player. All follow the frame's sound switch.
#pragma once

#include <cstring>

#include "common/win/wave_player.h"
#include "platform/kaldris/game_frame.h"

class CTableWaves {
 public:
  explicit CTableWaves(IKaldrisFrame& frame) : m_frame(frame) {}

  void Load() {
    m_outCard.LoadWaveResource("OUT_CARD");
    m_sendCard.LoadWaveResource("SEND_CARD");
    m_gameStart.LoadWaveResource("GAME_START");
  }

  void Play(const char* name) {
    if (!m_frame.IsEnableSound() || name == nullptr) return;
    CWavePlayer* player = std::strcmp(name, "OUT_CARD") == 0    ? &m_outCard
                          : std::strcmp(name, "SEND_CARD") == 0  ? &m_sendCard
                          : std::strcmp(name, "GAME_START") == 0 ? &m_gameStart
                                                                 : nullptr;
    if (player != nullptr) player->PlayWave();
    else m_frame.PlayGameSound(name);
  }

  void Stop() {
    for (CWavePlayer* p : {&m_outCard, &m_sendCard, &m_gameStart}) p->StopWave();
  }

 private:
  IKaldrisFrame& m_frame;
  CWavePlayer m_outCard, m_sendCard, m_gameStart;
};
