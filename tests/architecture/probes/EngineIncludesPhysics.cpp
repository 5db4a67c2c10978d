// Must not build: the engine sees no other layer.
#include "physics/Rigidbody.h"
