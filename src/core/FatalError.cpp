#include "core/FatalError.h"
