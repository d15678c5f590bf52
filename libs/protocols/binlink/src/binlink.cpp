#include "binlink.h"
