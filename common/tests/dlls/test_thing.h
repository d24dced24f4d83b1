// The interface of the test component modules. Declared at namespace scope (not in an anonymous
// namespace): the compiler must not assume it sees every implementation.
#pragma once

#include "common/component.h"

// {6A1F0C52-8E3B-4C0D-9B7E-2D5A4F3E1C01}
constexpr GUID IID_ITestThing = {0x6A1F0C52, 0x8E3B, 0x4C0D, {0x9B, 0x7E, 0x2D, 0x5A, 0x4F, 0x3E, 0x1C, 0x01}};

struct ITestThing : IUnknownEx {
  virtual int COMPONENT_CALL Answer(int x) = 0;
};
