// A failed assert() must print to stderr, not open a modal box that would hang the test.
#include <stdlib.h>

namespace {
const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);
}
