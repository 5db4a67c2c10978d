// Must not build: the backend server knows none of the game's layers.
#include "engine/Log.h"
