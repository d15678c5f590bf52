#include "kitstore.h"
