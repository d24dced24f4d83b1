// The proxy record the lobby hands to the connection component.
#pragma once

#include <cstddef>

#include "wire/types.h"

enum : BYTE {
  PROXY_NONE = 0,
  PROXY_HTTP = 1,
  PROXY_SOCKS4 = 2,
  PROXY_SOCKS5 = 3,
};

struct tagProxySettings {
  WORD port;
  char user[32];
  char password[32];
  char domain[32];  // always empty
  char server[32];
};
static_assert(sizeof(tagProxySettings) == 130);
WIRE_OFFSET(tagProxySettings, port, 0);
WIRE_OFFSET(tagProxySettings, user, 2);
WIRE_OFFSET(tagProxySettings, password, 34);
WIRE_OFFSET(tagProxySettings, domain, 66);
WIRE_OFFSET(tagProxySettings, server, 98);
