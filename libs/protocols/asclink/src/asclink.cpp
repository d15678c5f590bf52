#include "asclink.h"
