#pragma once
// Everything of the 3DNow! and MMX instruction layer.

#include "platform/simd3dnow/femms.h"
#include "platform/simd3dnow/mmx_register.h"
#include "platform/simd3dnow/packed_float.h"
#include "platform/simd3dnow/packed_int.h"
#include "platform/simd3dnow/reciprocal.h"
