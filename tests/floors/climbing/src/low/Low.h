#pragma once
// The ground floor reaching up.
#include "src/high/High.h"
