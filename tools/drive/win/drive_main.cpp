// drive.exe: a console tool that drives another program's windows, for end-to-end tests.
// Arguments arrive as UTF-16 (Wine converts the shell's UTF-8); output is UTF-8, one line a
// result. Exit code 0: done, 1: not found or failed, 2: bad command line.
#include "tools/drive/win/drive.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kDone = 0, kFailed = 1, kUsage = 2;

const char kUsageText[] =
    "usage: drive COMMAND [options]\n"
    "  find     WINDOW                       print the window handle\n"
    "  wait     WINDOW [--timeout MS]        wait until it is visible (default 10000 ms)\n"
    "  gettext  WINDOW [CONTROL]             print the text\n"
    "  settext  WINDOW [CONTROL] TEXT        set the text\n"
    "  click    WINDOW CONTROL [--post]      BM_CLICK (sent and waited for, or posted)\n"
    "  send     WINDOW [CONTROL] --msg N [--wparam N] [--lparam N]   print the result\n"
    "  post     WINDOW [CONTROL] --msg N [--wparam N] [--lparam N]\n"
    "  list                                  the visible top-level windows\n"
    "  shot     WINDOW FILE.png              screenshot of the window's rectangle\n"
    "WINDOW:  --hwnd H | --class NAME and/or --title TEXT\n"
    "CONTROL: --id N | --control-class NAME [--index I]\n";

// `ok` turns false when there is no command or when a last option lacks its value. Unknown option
// names are stored too and simply never looked up, and an option given twice keeps its later
// value.
struct tagArgs {
  std::wstring command;
  std::map<std::wstring, std::wstring> options;
  std::vector<std::wstring> positional;
  bool ok = true;
};

// Options that take no value.
bool IsFlag(const std::wstring& name) { return name == L"--post"; }

tagArgs Parse(int argc, wchar_t** argv) {
  tagArgs args;
  if (argc < 2) {
    args.ok = false;
    return args;
  }
  args.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::wstring a = argv[i];
    if (a.rfind(L"--", 0) == 0) {
      if (IsFlag(a)) {
        args.options[a] = L"1";
      } else if (i + 1 < argc) {
        // The next word is taken as the value whatever it looks like, so `--title --post` stores
        // "--post" as the title and sets no flag. The loop index moves with it, which keeps the
        // value out of `positional`.
        args.options[a] = argv[++i];
      } else {
        args.ok = false;
      }
    } else {
      args.positional.push_back(a);
    }
  }
  return args;
}

void PrintLine(const std::wstring& text) {
  const std::string utf8 = [&] {
    // The first call only measures and the second fills a string of exactly that size. The length
    // is passed explicitly, so no terminator is counted; empty text gives 0 and prints as an empty
    // line.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), s.data(), n, nullptr, nullptr);
    return s;
  }();
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
  // Flushed line by line so that a script reading through a pipe gets the result at once.
  std::fflush(stdout);
}

std::wstring Hex(UINT_PTR value) {
  wchar_t text[32];
  // Window handles carry 32 significant bits even in a 64-bit process, so the cast loses nothing.
  // A handle 0x1A2B prints as 0x00001A2B, a form that `--hwnd` takes back.
  swprintf(text, 32, L"0x%08lX", static_cast<unsigned long>(value));
  return text;
}

// The pointer leads into `args`, so it lives as long as they do. NULL means the option was not
// given, which differs from one given with an empty value.
const std::wstring* Option(const tagArgs& args, const wchar_t* name) {
  auto it = args.options.find(name);
  return it == args.options.end() ? nullptr : &it->second;
}

bool HasWindowSelector(const tagArgs& args) {
  return Option(args, L"--hwnd") || Option(args, L"--class") || Option(args, L"--title");
}

drive::tagWindowQuery Query(const tagArgs& args) {
  drive::tagWindowQuery q;
  if (const auto* c = Option(args, L"--class")) q.className = *c;
  if (const auto* t = Option(args, L"--title")) q.title = *t;
  return q;
}

// A handle wins over `--class` and `--title`, which are then not looked at.
HWND SelectWindow(const tagArgs& args) {
  if (const auto* h = Option(args, L"--hwnd")) return drive::ParseWindowHandle(*h);
  return drive::FindTopWindow(Query(args));
}

// The control named by --id or --control-class/--index (NULL when there is none), else the
// window itself; `bad` is set when a number cannot be read.
HWND SelectControl(const tagArgs& args, HWND window, bool& bad) {
  bad = false;
  if (const auto* id = Option(args, L"--id")) {
    unsigned long long v = 0;
    // Control ids are held to 16 bits: 65535 is accepted, 65536 sets `bad`. `--id` also wins over
    // `--control-class` when both are given.
    if (!drive::ParseNumber(*id, v) || v > 0xFFFF) {
      bad = true;
      return nullptr;
    }
    return drive::FindControl(window, static_cast<int>(v));
  }
  if (const auto* cls = Option(args, L"--control-class")) {
    unsigned long long index = 0;
    // Without `--index` the value stays 0, the first control of the class. The number must be
    // parsed before its range is tested, since parsing is what fills `index`.
    if (const auto* i = Option(args, L"--index"); i && (!drive::ParseNumber(*i, index) || index > 0xFFFF)) {
      bad = true;
      return nullptr;
    }
    return drive::FindControlByClass(window, *cls, static_cast<int>(index));
  }
  return window;
}

// An absent option sets `value` to 0 and succeeds only when it is not required. Any default the
// caller had put in `value` is overwritten.
bool NumberOption(const tagArgs& args, const wchar_t* name, unsigned long long& value, bool required) {
  const auto* text = Option(args, name);
  if (text == nullptr) {
    value = 0;
    return !required;
  }
  return drive::ParseNumber(*text, value);
}

int Fail(const wchar_t* what) {
  std::fwprintf(stderr, L"drive: %ls\n", what);
  return kFailed;
}

int Usage() {
  std::fputs(kUsageText, stderr);
  return kUsage;
}

int Run(const tagArgs& args) {
  const std::wstring& cmd = args.command;
  // Handled before the selector check because it is the one command that needs no window.
  if (cmd == L"list") {
    for (const drive::tagWindowInfo& w : drive::ListVisibleWindows()) {
      wchar_t rect[96];
      // The rectangle goes out as left, top, width and height: edges 10,20,110,70 print as
      // 10,20,100,50.
      swprintf(rect, 96, L"\t%ld,%ld,%ld,%ld\tpid %lu", w.rect.left, w.rect.top, w.rect.right - w.rect.left,
               w.rect.bottom - w.rect.top, static_cast<unsigned long>(w.processId));
      PrintLine(Hex(reinterpret_cast<UINT_PTR>(w.hwnd)) + L"\t" + w.className + L"\t" + w.title + rect);
    }
    return kDone;
  }
  if (!HasWindowSelector(args)) return Usage();

  // This must come before the common lookup below, which fails at once when the window does not
  // exist yet.
  if (cmd == L"wait") {
    unsigned long long timeout = 10000;
    // NumberOption is asked only when the option is present, since it would otherwise replace the
    // 10000 default with 0.
    if (Option(args, L"--timeout") && !NumberOption(args, L"--timeout", timeout, true)) return Usage();
    HWND hwnd = Option(args, L"--hwnd") ? SelectWindow(args) : drive::WaitForTopWindow(Query(args), static_cast<DWORD>(timeout));
    if (hwnd == nullptr) return Fail(L"no such window before the timeout");
    PrintLine(Hex(reinterpret_cast<UINT_PTR>(hwnd)));
    return kDone;
  }

  HWND window = SelectWindow(args);
  if (window == nullptr) return Fail(L"no such window");
  bool bad = false;
  HWND target = SelectControl(args, window, bad);
  // `bad` is tested before the null target because SelectControl returns NULL in both cases: an
  // unreadable number is a usage error (2), a missing control a failure (1).
  if (bad) return Usage();
  if (target == nullptr) return Fail(L"no such control");

  if (cmd == L"find") {
    PrintLine(Hex(reinterpret_cast<UINT_PTR>(window)));
    return kDone;
  }
  if (cmd == L"gettext") {
    std::wstring text;
    if (!drive::GetControlText(target, text)) return Fail(L"cannot read the text");
    PrintLine(text);
    return kDone;
  }
  if (cmd == L"settext") {
    // The text has to arrive as a single argument, so text with blanks must be quoted in the
    // shell. An empty argument still counts as one.
    if (args.positional.size() != 1) return Usage();
    return drive::SetControlText(target, args.positional[0]) ? kDone : Fail(L"cannot set the text");
  }
  if (cmd == L"click") {
    // SelectControl hands back the window itself when no control option was given, and that is
    // what this comparison detects.
    if (target == window) return Usage();  // a click needs a control
    return drive::ClickControl(target, Option(args, L"--post") != nullptr) ? kDone : Fail(L"click not delivered");
  }
  if (cmd == L"send" || cmd == L"post") {
    unsigned long long msg = 0, w = 0, l = 0;
    // Only the message number is required; the two parameters become 0 when left out.
    if (!NumberOption(args, L"--msg", msg, true) || !NumberOption(args, L"--wparam", w, false) ||
        !NumberOption(args, L"--lparam", l, false))
      return Usage();
    if (cmd == L"post")
      return drive::PostWindowMessage(target, static_cast<UINT>(msg), static_cast<WPARAM>(w), static_cast<LPARAM>(l))
                 ? kDone
                 : Fail(L"post failed");
    LRESULT result = 0;
    if (!drive::SendWindowMessage(target, static_cast<UINT>(msg), static_cast<WPARAM>(w), static_cast<LPARAM>(l), result))
      return Fail(L"send failed or timed out");
    // The result is printed as a signed decimal, so a reply of -1 reads "-1" and not a large
    // positive number.
    PrintLine(std::to_wstring(static_cast<long long>(result)));
    return kDone;
  }
  if (cmd == L"shot") {
    if (args.positional.size() != 1) return Usage();
    if (!drive::SaveWindowPng(target, args.positional[0])) return Fail(L"screenshot failed");
    PrintLine(args.positional[0]);
    return kDone;
  }
  // Reached by an unknown command, but only after its window and control were found; otherwise the
  // failure above is reported first.
  return Usage();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // UTF-8 bytes and bare '\n' as written
  const tagArgs args = Parse(argc, argv);
  if (!args.ok) return Usage();
  return Run(args);
}
