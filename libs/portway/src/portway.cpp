#include "portway.h"
