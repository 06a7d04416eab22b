// The one entry point of qrx_bench; each bench_*.cpp only registers its cases.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
