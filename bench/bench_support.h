// Timing an operation beside a reference of the same work in the same run.
// Each iteration runs the operation and then the reference; the counters
// give both medians and their ratio (x_memcpy for a memcpy reference).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace bench {

inline std::vector<uint8_t> noise(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    std::mt19937 rng(seed);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times op() and reference() alternately; the benchmark's own (manual)
// time is the operation's.
template <typename Op, typename Reference>
void against(benchmark::State& state, size_t bytes, const char* counter, Op op, Reference reference) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> op_ns, reference_ns;
    for (auto _ : state) {
        auto t0 = Clock::now();
        op();
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        reference();
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        op_ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        reference_ns.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
        state.SetIterationTime(op_ns.back() * 1e-9);
    }
    const double op_median = median(op_ns), reference_median = median(reference_ns);
    state.counters["op_us"] = op_median / 1000;
    state.counters["ref_us"] = reference_median / 1000;
    state.counters[counter] = op_median / reference_median;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The operation beside memcpy of `bytes` bytes between two buffers of its own.
template <typename Op>
void against_memcpy(benchmark::State& state, size_t bytes, Op op) {
    std::vector<uint8_t> from = noise(bytes, 9), to(bytes);
    against(state, bytes, "x_memcpy", op, [&] {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    });
}

}  // namespace bench
