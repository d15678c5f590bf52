#include "flatfix.h"
