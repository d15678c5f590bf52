#include "bootwell.h"
