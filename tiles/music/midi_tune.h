// Writing standard MIDI files: the few events a tune needs, and Quivane's own background tune
// (written by the art tool into the program's resources, and played by the tests).
#pragma once

#include <cstdint>
#include <vector>

#include "wire/types.h"

namespace tiles {

// One track being written: events in order, each after a delta in ticks.
class CMidiTrackWriter {
 public:
  void Tempo(DWORD delta, DWORD microsecondsPerQuarter);
  void Text(DWORD delta, BYTE metaType, const char* text);
  void Program(DWORD delta, BYTE channel, BYTE program);
  void Controller(DWORD delta, BYTE channel, BYTE controller, BYTE value);
  // Note on and off; a note off is written as a note on of velocity 0 (running status keeps it
  // short).
  void NoteOn(DWORD delta, BYTE channel, BYTE note, BYTE velocity);
  void NoteOff(DWORD delta, BYTE channel, BYTE note);
  void SysEx(DWORD delta, const std::vector<BYTE>& bytes);
  void End(DWORD delta);
  const std::vector<BYTE>& Bytes() const { return bytes_; }

 private:
  void Delta(DWORD delta);
  void Status(BYTE status);
  std::vector<BYTE> bytes_;
  BYTE running_ = 0;
};

// Header and track chunks of a file of format 1 (format 0 with one track).
std::vector<BYTE> MidiFileBytes(WORD division, const std::vector<CMidiTrackWriter>& tracks);
void PutVariableNumber(std::vector<BYTE>& out, DWORD value);

// One note of a tune: when (ticks from the start), how long, which.
struct tagTuneNote {
  DWORD tick;
  DWORD length;
  BYTE channel;
  BYTE note;
};

// Quivane's tune: a tempo track and a melody and a bass track, division 96, 120 beats a minute
// then a little faster; `notes` (when given) receives every note in the order of its start.
constexpr WORD TUNE_DIVISION = 96;
std::vector<BYTE> QuivaneTune(std::vector<tagTuneNote>* notes = nullptr);

}  // namespace tiles
