// Must not build: the game layer does not see the platform.
#include "platform/Window.h"
