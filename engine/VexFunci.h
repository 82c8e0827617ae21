// Series functions in one include: the function base and the standard functions (add, subtract,
// multiply, divide, high, low, average) that compute a series from its sources.
#pragma once

#include "Functions.h"
