// SPDX-License-Identifier: MIT
#include "bench_support.h"
#include "document/wad_objects.h"
#include "support/objects_builder.h"

namespace vellumor::bench {
namespace {

// Reading the objects after the map: meshes of 100 polygons over a table of 1500 records, more
// than 1 MB of mesh data, against a memcpy of the same bytes.
void BM_ReadObjects(benchmark::State& state) {
    constexpr int kRecords = 1500;
    const std::vector<std::uint8_t> tail =
        testing::objectsTail(testing::manyObjects(600, 100, kRecords));
    const testing::ObjectsFields fields = testing::manyObjects(600, 100, kRecords);
    if (testing::meshOffsets(fields.meshes).back() < (1u << 20)) std::abort();
    WadObjects objects;
    againstMemcpy(
        state, tail.size(), [] {},
        [&] {
            objects = readWadObjects(tail, kRecords);
            benchmark::DoNotOptimize(objects.objects().data());
        });
    if (!objects.readable()) std::abort();
    state.SetBytesProcessed(std::int64_t(state.iterations() * tail.size()));
}
BENCHMARK(BM_ReadObjects)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace vellumor::bench
