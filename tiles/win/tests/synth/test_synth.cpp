// A MIDI output driver for the tests' Wine prefix, which has no MIDI device of its own: it takes
// the short and long messages a program sends and records each with the moment it came, so a
// test in the same process can read what reached the device, in order and when. The audio entry
// points are winepulse's (see test_synth.def), so the prefix's sound keeps working.
#include <windows.h>
#include <mmsystem.h>
#include <mmddk.h>

extern "C" BOOL WINAPI DriverCallback(DWORD_PTR callback, DWORD flags, HDRVR device, DWORD msg, DWORD_PTR user,
                                      DWORD_PTR p1, DWORD_PTR p2);

namespace {

constexpr LONG kMaxEvents = 1 << 16;
DWORD g_times[kMaxEvents];
DWORD g_messages[kMaxEvents];
volatile LONG g_count = 0;
LARGE_INTEGER g_frequency;

MIDIOPENDESC g_open = {};
DWORD g_openFlags = 0;
bool g_isOpen = false;

DWORD NowMs() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return DWORD(now.QuadPart * 1000 / g_frequency.QuadPart);
}

void Record(DWORD message) {
  const LONG at = InterlockedIncrement(&g_count) - 1;
  if (at >= kMaxEvents) return;
  g_times[at] = NowMs();
  g_messages[at] = message;
}

void Notify(UINT msg, DWORD_PTR p1) {
  DriverCallback(g_open.dwCallback, HIWORD(g_openFlags), reinterpret_cast<HDRVR>(g_open.hMidi), msg,
                 g_open.dwInstance, p1, 0);
}

}  // namespace

// A reset is recorded as this message (no MIDI message has it).
constexpr DWORD kSynthReset = 0xFFFFFFFF;

extern "C" {

LONG WINAPI SynthEvents(DWORD* times, DWORD* messages, LONG max) {
  const LONG n = g_count < kMaxEvents ? g_count : kMaxEvents;
  for (LONG i = 0; i < n && i < max; ++i) {
    times[i] = g_times[i];
    messages[i] = g_messages[i];
  }
  return n < max ? n : max;
}

DWORD WINAPI SynthNow() { return NowMs(); }

void WINAPI SynthClear() { InterlockedExchange(&g_count, 0); }

LRESULT CALLBACK DriverProc(DWORD_PTR, HDRVR hdrvr, UINT msg, LPARAM p1, LPARAM p2) {
  switch (msg) {
    case DRV_LOAD:
      QueryPerformanceFrequency(&g_frequency);
      return 1;
    case DRV_FREE:
    case DRV_OPEN:
    case DRV_CLOSE:
    case DRV_ENABLE:
    case DRV_DISABLE:
      return 1;
    case DRV_QUERYCONFIGURE:
      return 0;
    case DRV_CONFIGURE:
      return DRVCNF_OK;
    case DRV_INSTALL:
    case DRV_REMOVE:
      return DRVCNF_RESTART;
    default:
      return DefDriverProc(0, hdrvr, msg, p1, p2);
  }
}

DWORD WINAPI modMessage(UINT device, UINT msg, DWORD_PTR, DWORD_PTR p1, DWORD_PTR p2) {
  switch (msg) {
    case DRVM_INIT:
    case DRVM_EXIT:
    case DRVM_ENABLE:
    case DRVM_DISABLE:
      if (g_frequency.QuadPart == 0) QueryPerformanceFrequency(&g_frequency);
      return MMSYSERR_NOERROR;
    case MODM_GETNUMDEVS:
      return 1;
    case MODM_GETDEVCAPS: {
      if (device != 0) return MMSYSERR_BADDEVICEID;
      MIDIOUTCAPSW caps = {};
      caps.wMid = 0xFF;
      caps.wPid = 1;
      caps.vDriverVersion = 0x0100;
      lstrcpynW(caps.szPname, L"Quivane test synth", MAXPNAMELEN);
      caps.wTechnology = MOD_SYNTH;
      caps.wVoices = 16;
      caps.wNotes = 16;
      caps.wChannelMask = 0xFFFF;
      memcpy(reinterpret_cast<void*>(p1), &caps, p2 < sizeof(caps) ? p2 : sizeof(caps));
      return MMSYSERR_NOERROR;
    }
    case MODM_OPEN:
      if (device != 0) return MMSYSERR_BADDEVICEID;
      if (g_frequency.QuadPart == 0) QueryPerformanceFrequency(&g_frequency);
      g_open = *reinterpret_cast<MIDIOPENDESC*>(p1);
      g_openFlags = DWORD(p2);
      g_isOpen = true;
      Notify(MOM_OPEN, 0);
      return MMSYSERR_NOERROR;
    case MODM_CLOSE:
      Notify(MOM_CLOSE, 0);
      g_isOpen = false;
      return MMSYSERR_NOERROR;
    case MODM_DATA:
      Record(DWORD(p1));
      return MMSYSERR_NOERROR;
    case MODM_LONGDATA: {
      MIDIHDR* header = reinterpret_cast<MIDIHDR*>(p1);
      header->dwFlags &= ~MHDR_INQUEUE;
      header->dwFlags |= MHDR_DONE;
      Notify(MOM_DONE, p1);
      return MMSYSERR_NOERROR;
    }
    case MODM_RESET:
      Record(kSynthReset);
      return MMSYSERR_NOERROR;
    case MODM_PREPARE:
    case MODM_UNPREPARE:
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}

}  // extern "C"
