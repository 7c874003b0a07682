#include "HostileInput.h"
#include "LuabindTestData.h"

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

testsupport::Bytes Seed(char type, const std::string& payload)
{
    testsupport::Bytes bytes;
    bytes.reserve(payload.size() + 1);
    bytes.push_back(static_cast<unsigned char>(type));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

} // namespace

// The fuzz entry's seeds and every corruption of them; the entry aborts on a wrong answer.
TEST(FuzzProtoPayloadReplayTest, SeedsAndTheirCorruptionsAreReadOrRefused)
{
    const std::vector<testsupport::Bytes> seeds = {
        Seed(0, luabindtest::ReadData("alltypes.bin")),
        Seed(4, luabindtest::ReadData("login.bin")),
        Seed(1, std::string("\x12\x04\x12\x02\x08\x01", 6)),
        Seed(2, std::string("\x08\x05\x12\x01x", 5)),
    };
    testsupport::MutationPlan plan;
    plan.splices = {"\xff\xff\xff\xff\x0f", "\x0b", "\x0c", "\x12\x7f", std::string("\x00", 1)};
    plan.splicesEach = 8;
    size_t runs = 0;
    for (const testsupport::Bytes& seed : seeds) {
        testsupport::ExactBuffer exact(seed);
        LLVMFuzzerTestOneInput(exact.data(), exact.size());
        testsupport::forEachMutation(seed, plan, [&](const std::string&, const testsupport::Bytes& bytes) {
            testsupport::ExactBuffer buffer(bytes);
            LLVMFuzzerTestOneInput(buffer.data(), buffer.size());
            ++runs;
        });
    }
    EXPECT_GT(runs, 100u);
}
