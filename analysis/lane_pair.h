// Two doubles in one vector register (GCC and Clang vector extension).
//
// Each lane of a lane_pair operation is the scalar IEEE operation on that
// lane, rounded alike, so working two independent divisions (or roots,
// products, sums) as one pair changes no bit of either.  The processor
// issues the pair as one instruction: a run of independent divisions takes
// half the time.  Nothing here reassociates or fuses; the formulas keep
// their written order in every lane.
#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using lane_pair = double __attribute__((vector_size(16)));

inline lane_pair both(double value) { return lane_pair{value, value}; }

inline lane_pair sqrt_pair(lane_pair value) {
#if defined(__SSE2__)
    return _mm_sqrt_pd(value);
#else
    return lane_pair{std::sqrt(value[0]), std::sqrt(value[1])};
#endif
}
