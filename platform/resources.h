#include "kestrel/resources.h"
