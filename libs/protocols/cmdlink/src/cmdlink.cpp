#include "cmdlink.h"
