// The framing is header-only so that the test peers can take it alone; this unit checks that the
// header stands by itself.
#include "platform/sonteral/framing.h"
