// The first game build's frame benchmark with the 3DNow! vertex routines of the fourth build
// linked in place of the generic ones: the fourth build's frame on the demo level. Run it beside
// bench_glide_frame (alternately, several repetitions each) to compare the two frame rates.
#define GLIDE_FRAME_BENCHMARK_NAME "BM_DemoLevelFrame3DNow"
#include "bench/glide_frame.cpp"
