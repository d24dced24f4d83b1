// The skinned controls' manager: holds the skin provider that every skinned control draws from.
#pragma once

#include "platform/components/component_interfaces.h"

class CCaskelManager {
 public:
  // Takes the provider of the current skin; false when there is none.
  static bool LoadCaskel(ISkinProvider* provider);
  static ISkinProvider* GetProvider();
  // The module that holds the skin pictures (null before LoadCaskel).
  static HINSTANCE GetResourceModule();
};
