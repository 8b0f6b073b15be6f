#pragma once
#include "services/SingletonMono.h"

// Hidden persistent host for delayed actions and sequences started from code that has no
// scene object of its own (see Coroutines).
class HelperMono : public SingletonMono<HelperMono> {};
