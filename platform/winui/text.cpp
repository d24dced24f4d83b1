/*
 * Converts text between UTF-16 and a code page; the public functions only choose the page, GBK or
 * UTF-8. Both helpers call Windows twice, first without a buffer to learn the length and then to
 * fill a string of that size.
 */
#include "platform/winui/text.h"

#include <windows.h>

#include <climits>

namespace winui {
namespace {

std::wstring ToWide(unsigned codePage, std::string_view text) {
  // Windows treats a length of 0 as an error and takes lengths as int, so both cases return empty
  // here.
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  // Flags of 0 let broken bytes be replaced instead of failing the whole text. With an explicit
  // length no NUL is needed or counted: four GBK bytes of two Chinese characters give 2.
  const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string FromWide(unsigned codePage, std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  // With no default character given, the system's own replaces what the page cannot hold.
  const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::wstring GbkToWide(std::string_view gbk) { return ToWide(kGbkCodePage, gbk); }
std::string WideToGbk(std::wstring_view wide) { return FromWide(kGbkCodePage, wide); }
std::wstring Utf8ToWide(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
std::string WideToUtf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }

}  // namespace winui
