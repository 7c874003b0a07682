// Throughput of MD5 (in memory and over a file, as the resource update checks packages) and of
// walking a large binary table with the bounded cursor, so changes show up as numbers.

#include "BinaryCursor.h"
#include "FileUtils.h"
#include "Md5.h"
#include "ServerStringUtil.h"
#include "TableWriter.h"
#include "TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> noiseBytes(size_t n)
{
    std::vector<unsigned char> bytes(n);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        bytes[i] = (unsigned char)(x >> 24);
    }
    return bytes;
}

void BM_Md5(benchmark::State& state)
{
    const std::vector<unsigned char> data = noiseBytes(size_t(state.range(0)));
    for (auto _ : state) {
        md5_state_t md5;
        unsigned char digest[16];
        md5_init(&md5);
        md5_append(&md5, data.data(), data.size());
        md5_finish(&md5, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_Md5)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

// The whole path of a package check: chunked reads of a file (warm in the page cache) and hex.
void BM_Md5BigFile(benchmark::State& state)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("package.bin");
    const size_t size = size_t(state.range(0));
    testsupport::writeFile(path, noiseBytes(size));
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) {
            state.SkipWithError("cannot open the test file");
            break;
        }
        std::string hex = ServerStringUtil::MD5_BigFile(f);
        std::fclose(f);
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_Md5BigFile)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

// A table shaped like the unit tables: ids, numbers, a text64 name and two strings per row.
testsupport::TableWriter makeTable(int rows)
{
    testsupport::TableWriter w(rows, 0x01020304);
    for (int i = 0; i < rows; ++i)
        w.i32(i).f32(float(i) * 0.5f).i64(int64_t(i) << 20).text64("unit_" + std::to_string(i))
            .str("skill;" + std::to_string(i % 97) + "-" + std::to_string(i % 13)).i32(i % 7).str("");
    return w;
}

struct Row {
    int32_t id = 0, kind = 0;
    float speed = 0;
    int64_t hp = 0;
    char name[65] = {};
    std::string skills, note;
};

// Walks every row the way a table reader does; returns the number of whole rows read.
size_t walkTable(const unsigned char* bytes, size_t size, std::vector<Row>& rows)
{
    BinaryCursor c(bytes, size);
    int32_t header = 0, count = 0;
    if (!c.readInt(header) || !c.readInt(count) || count <= 0)
        return 0;
    rows.clear();
    rows.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        Row r;
        if (!(c.readInt(r.id) && c.readFloat(r.speed) && c.readInt64(r.hp) && c.readText64(r.name) &&
              c.readString(r.skills) && c.readInt(r.kind) && c.readString(r.note)))
            break;
        rows.push_back(std::move(r));
    }
    return rows.size();
}

void BM_TableWalk(benchmark::State& state)
{
    const int rowCount = int(state.range(0));
    const testsupport::TableWriter table = makeTable(rowCount);
    std::vector<Row> rows;
    for (auto _ : state) {
        size_t n = walkTable(table.bytes().data(), table.size(), rows);
        if (n != size_t(rowCount)) {
            state.SkipWithError("table walk stopped early");
            break;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * rowCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
}
BENCHMARK(BM_TableWalk)->Arg(200000)->Unit(benchmark::kMillisecond);

// Whole-file read (page cache warm) plus the walk, as a reader of "dbc/" does it.
void BM_TableReadFromFile(benchmark::State& state)
{
    const int rowCount = int(state.range(0));
    testsupport::TempDir dir;
    const std::string path = dir.file("dbc/units.dbc");
    const testsupport::TableWriter table = makeTable(rowCount);
    table.writeTo(path);
    std::vector<Row> rows;
    for (auto _ : state) {
        std::vector<unsigned char> bytes;
        if (!platform::FileUtils::readWholeFile(path, bytes) ||
            walkTable(bytes.data(), bytes.size(), rows) != size_t(rowCount)) {
            state.SkipWithError("table read failed");
            break;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * rowCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
}
BENCHMARK(BM_TableReadFromFile)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
