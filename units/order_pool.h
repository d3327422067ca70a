#pragma once
// The pool of order records of the computer units.

#include "units/unit_order.h"
