// The replay's part of these hooks lives with the replay (saver/replay.cpp).
#include "saver/overlays.h"
