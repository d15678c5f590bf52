// A fixture for the layer check: the bottom of the program reaching up to the session.
#pragma once

#include "session/session_view.h"
