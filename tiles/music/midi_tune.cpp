/*
 * Builds standard MIDI files in memory and composes the program's tune with them. A track writer
 * appends each event to its own bytes: the delta, a status byte where one is needed, then the
 * data. MidiFileBytes puts the finished tracks behind a header as length-prefixed chunks, the form
 * CMidiSequence reads. It adds no end event, so a track is closed with End first. QuivaneTune also
 * hands out its notes as a sorted list, which the played stream can be compared with.
 */
#include "tiles/music/midi_tune.h"

#include <algorithm>
#include <cstring>

namespace tiles {

// Splits the value into 7-bit groups, lowest first, then writes them highest first with the top
// bit set on all but the last. 200 becomes 0x81 0x48, and 0 still gives one byte. CMidiSequence
// reads at most four bytes, so a delta or length has to stay below 2^28.
void PutVariableNumber(std::vector<BYTE>& out, DWORD value) {
  BYTE groups[5];
  int n = 0;
  do {
    groups[n++] = BYTE(value & 0x7F);
    value >>= 7;
  } while (value != 0 && n < 5);
  while (n > 1) out.push_back(BYTE(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

void CMidiTrackWriter::Delta(DWORD delta) { PutVariableNumber(bytes_, delta); }

// A status equal to the one before is left out; the reader notices because a data byte has its top
// bit clear.
void CMidiTrackWriter::Status(BYTE status) {
  if (status != running_) bytes_.push_back(status);
  running_ = status;
}

void CMidiTrackWriter::Tempo(DWORD delta, DWORD tempo) {
  Delta(delta);
  bytes_.insert(bytes_.end(), {0xFF, 0x51, 0x03, BYTE(tempo >> 16), BYTE(tempo >> 8), BYTE(tempo)});
  // A meta event ends running status, so the next channel event has to write its status again.
  running_ = 0;
}

void CMidiTrackWriter::Text(DWORD delta, BYTE metaType, const char* text) {
  Delta(delta);
  bytes_.push_back(0xFF);
  bytes_.push_back(metaType);
  PutVariableNumber(bytes_, DWORD(std::strlen(text)));
  bytes_.insert(bytes_.end(), text, text + std::strlen(text));
  running_ = 0;
}

void CMidiTrackWriter::Program(DWORD delta, BYTE channel, BYTE program) {
  Delta(delta);
  Status(BYTE(0xC0 | channel));
  bytes_.push_back(program);
}

void CMidiTrackWriter::Controller(DWORD delta, BYTE channel, BYTE controller, BYTE value) {
  Delta(delta);
  Status(BYTE(0xB0 | channel));
  bytes_.push_back(controller);
  bytes_.push_back(value);
}

void CMidiTrackWriter::NoteOn(DWORD delta, BYTE channel, BYTE note, BYTE velocity) {
  Delta(delta);
  Status(BYTE(0x90 | channel));
  bytes_.push_back(note);
  bytes_.push_back(velocity);
}

void CMidiTrackWriter::NoteOff(DWORD delta, BYTE channel, BYTE note) { NoteOn(delta, channel, note, 0); }

// The leading 0xF0 is written here; a closing 0xF7 has to be in the bytes given and counts in the
// length.
void CMidiTrackWriter::SysEx(DWORD delta, const std::vector<BYTE>& sysex) {
  Delta(delta);
  bytes_.push_back(0xF0);
  PutVariableNumber(bytes_, DWORD(sysex.size()));
  bytes_.insert(bytes_.end(), sysex.begin(), sysex.end());
  running_ = 0;
}

void CMidiTrackWriter::End(DWORD delta) {
  Delta(delta);
  bytes_.insert(bytes_.end(), {0xFF, 0x2F, 0x00});
  running_ = 0;
}

namespace {

void Put16(std::vector<BYTE>& out, WORD v) {
  out.push_back(BYTE(v >> 8));
  out.push_back(BYTE(v));
}
void Put32(std::vector<BYTE>& out, DWORD v) {
  Put16(out, WORD(v >> 16));
  Put16(out, WORD(v));
}

// Writes a line of notes (each its length, back to back, 0 a rest) into a track.
void Line(CMidiTrackWriter& track, BYTE channel, const std::vector<std::pair<BYTE, DWORD>>& line, DWORD start,
          BYTE velocity, std::vector<tagTuneNote>* notes) {
  // Each note stops 4 ticks before its length is over and the next delta makes up for it: two
  // quarters of 96 give on 0, off 92, on 4. A length must therefore be above 4. A rest writes
  // nothing and only lengthens the next delta.
  DWORD at = start, written = 0;
  for (const auto& [note, length] : line) {
    if (note != 0) {
      track.NoteOn(at - written, channel, note, velocity);
      track.NoteOff(length - 4, channel, note);
      written = at + length - 4;
      if (notes != nullptr) notes->push_back({at, length - 4, channel, note});
    }
    at += length;
  }
}

}  // namespace

std::vector<BYTE> MidiFileBytes(WORD division, const std::vector<CMidiTrackWriter>& tracks) {
  std::vector<BYTE> out = {'M', 'T', 'h', 'd'};
  Put32(out, 6);
  Put16(out, tracks.size() == 1 ? 0 : 1);
  Put16(out, WORD(tracks.size()));
  Put16(out, division);
  for (const CMidiTrackWriter& t : tracks) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    Put32(out, DWORD(t.Bytes().size()));
    out.insert(out.end(), t.Bytes().begin(), t.Bytes().end());
  }
  return out;
}

std::vector<BYTE> QuivaneTune(std::vector<tagTuneNote>* notes) {
  constexpr DWORD q = TUNE_DIVISION, e = q / 2, h = 2 * q;
  CMidiTrackWriter tempo;
  tempo.Text(0, 0x03, "Quivane");
  tempo.Tempo(0, 500000);         // 120 a minute
  tempo.Tempo(16 * q, 428571);    // 140 from the fifth bar
  tempo.End(16 * q);

  // A pentatonic tune of eight bars over a walking bass; C major, channel 0 melody, 1 bass.
  const std::vector<std::pair<BYTE, DWORD>> melody = {
      {72, e}, {74, e}, {76, q}, {79, q}, {76, q},  {74, e}, {72, e}, {69, q}, {72, h},
      {76, e}, {79, e}, {81, q}, {79, q}, {76, q},  {74, q}, {76, e}, {74, e}, {72, h},
      {72, e}, {74, e}, {76, q}, {79, q}, {81, q},  {84, q}, {81, e}, {79, e}, {76, h},
      {74, e}, {76, e}, {79, q}, {76, q}, {74, q},  {72, q}, {0, q},  {72, h},
  };
  const std::vector<std::pair<BYTE, DWORD>> bass = {
      {48, q}, {55, q}, {52, q}, {55, q}, {45, q}, {52, q}, {48, q}, {55, q},
      {53, q}, {57, q}, {55, q}, {59, q}, {48, q}, {55, q}, {48, h},
      {48, q}, {55, q}, {52, q}, {55, q}, {45, q}, {52, q}, {53, q}, {55, q},
      {50, q}, {57, q}, {55, q}, {59, q}, {48, q}, {55, q}, {48, h},
  };
  std::vector<tagTuneNote> all;
  CMidiTrackWriter lead;
  lead.Text(0, 0x03, "melody");
  lead.Program(0, 0, 11);           // a bell
  lead.Controller(0, 0, 7, 100);    // channel volume
  Line(lead, 0, melody, 0, 96, &all);
  lead.End(q);
  CMidiTrackWriter low;
  low.Program(0, 1, 32);
  low.Controller(0, 1, 7, 90);
  Line(low, 1, bass, 0, 80, &all);
  low.End(q);
  // In the order the stream merges them: by time, the bass track (the earlier one) first.
  std::stable_sort(all.begin(), all.end(), [](const tagTuneNote& a, const tagTuneNote& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.channel > b.channel;
  });
  if (notes != nullptr) *notes = all;
  // On equal ticks the reader takes the earlier track, so the tempo change at tick 1536 comes
  // before the notes there, and the bass before the melody as sorted above.
  return MidiFileBytes(TUNE_DIVISION, {tempo, low, lead});
}

}  // namespace tiles
