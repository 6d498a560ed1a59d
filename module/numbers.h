#include "kestrel/numbers.h"
