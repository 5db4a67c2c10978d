// Must not build: the platform sees only the engine.
#include "game/core/GameManager.h"
