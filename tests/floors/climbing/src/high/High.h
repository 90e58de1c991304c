#pragma once
// A floor above low: it may use low.
#include "src/low/Low.h"
#include "src/Top.h"
