// The test program's own global operator new and delete, counting.
#include "tests/allocations/counting_operator_new.h"
