// Text at the Windows boundary: narrow strings are GBK (code page 936) everywhere in the
// programs; the window layer converts to UTF-16 and calls the wide functions, so Chinese shows
// on any system locale.
#pragma once

#include <string>
#include <string_view>

namespace winui {

inline constexpr unsigned kGbkCodePage = 936;

// Bytes that are no GBK character come out as the replacement the system chooses, never as a
// lost string.
std::wstring GbkToWide(std::string_view gbk);
// Characters GBK cannot hold come out as '?'.
std::string WideToGbk(std::wstring_view wide);

// Command lines and logs of the test tools are UTF-8.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace winui
