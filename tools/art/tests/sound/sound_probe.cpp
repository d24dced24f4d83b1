// Plays one WAVE resource of this program the way the game frame does (PlaySound from the
// resource, asynchronously), waits while it sounds, and reports what it saw on stdout:
//   devices <waveOut devices> played <0|1> call_ms <time PlaySound took> wave_ms <length>
// Exit status: 0 played (or queued), 1 PlaySound refused, 2 usage, 3 no such resource.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Length of a PCM WAVE image in milliseconds; 0 when its header is not understood.
DWORD WaveMilliseconds(const BYTE* data, DWORD size) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return 0;
  DWORD byteRate = 0;
  for (DWORD pos = 12; pos + 8 <= size;) {
    DWORD length = 0;
    std::memcpy(&length, data + pos + 4, 4);
    if (length > size - pos - 8) return 0;
    if (std::memcmp(data + pos, "fmt ", 4) == 0 && length >= 16) std::memcpy(&byteRate, data + pos + 16, 4);
    if (std::memcmp(data + pos, "data", 4) == 0) return byteRate ? static_cast<DWORD>(1000ull * length / byteRate) : 0;
    pos += 8 + length + (length & 1);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  _set_error_mode(_OUT_TO_STDERR);
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_probe WAVE_NAME\n");
    return 2;
  }
  const std::string narrow = argv[1];
  const std::wstring name(narrow.begin(), narrow.end());  // resource names are ASCII
  HMODULE self = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(self, name.c_str(), L"WAVE");
  HGLOBAL loaded = found ? LoadResource(self, found) : nullptr;
  const BYTE* image = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (image == nullptr) {
    std::fprintf(stderr, "no WAVE resource %s\n", argv[1]);
    return 3;
  }
  const DWORD waveMs = WaveMilliseconds(image, SizeofResource(self, found));

  LARGE_INTEGER frequency, before, after;
  QueryPerformanceFrequency(&frequency);
  const UINT devices = waveOutGetNumDevs();
  QueryPerformanceCounter(&before);
  const BOOL played = PlaySoundW(name.c_str(), self, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
  QueryPerformanceCounter(&after);
  const long callMs = static_cast<long>((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart);
  std::printf("devices %u played %d call_ms %ld wave_ms %lu\n", devices, played ? 1 : 0, callMs,
              static_cast<unsigned long>(waveMs));
  std::fflush(stdout);
  // An asynchronous sound ends with its process: stay while there is a device to hear it.
  if (played && devices > 0) Sleep(waveMs + 300);
  PlaySoundW(nullptr, nullptr, 0);
  return played ? 0 : 1;
}
