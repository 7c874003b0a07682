#include "HostileInput.h"

#include "TableWriter.h"

#include <cstring>
#include <memory>
#include <random>

namespace testsupport {
namespace {

// The positions a plan visits: all of them for a small input, a seeded sample for a large one.
std::vector<size_t> positions(size_t size, size_t maxPositions, std::mt19937& random)
{
    std::vector<size_t> out;
    if (size <= maxPositions) {
        for (size_t i = 0; i < size; ++i)
            out.push_back(i);
    } else {
        // Raw engine words (not a distribution, whose results differ between libraries).
        for (size_t i = 0; i < maxPositions; ++i)
            out.push_back(size_t(random()) % size);
    }
    return out;
}

} // namespace

void forEachMutation(const Bytes& valid, const MutationPlan& plan, const MutationVisitor& visit)
{
    std::mt19937 random(plan.seed);
    for (size_t length : positions(valid.size(), plan.maxPositions, random))
        visit("cut to " + std::to_string(length) + " bytes", Bytes(valid.begin(), valid.begin() + long(length)));

    Bytes bytes = valid;
    for (size_t at : positions(valid.size(), plan.maxPositions, random)) {
        const unsigned char old = bytes[at];
        bytes[at] = static_cast<unsigned char>(~old);
        visit("byte " + std::to_string(at) + " inverted", bytes);
        bytes[at] = static_cast<unsigned char>(random());
        visit("byte " + std::to_string(at) + " set to " + std::to_string(int(bytes[at])), bytes);
        bytes[at] = old;
    }

    for (const std::string& splice : plan.splices) {
        for (size_t i = 0; i < plan.splicesEach; ++i) {
            const size_t at = valid.empty() ? 0 : size_t(random()) % (valid.size() + 1);
            Bytes spliced(valid.begin(), valid.begin() + long(at));
            spliced.insert(spliced.end(), splice.begin(), splice.end());
            spliced.insert(spliced.end(), valid.begin() + long(at), valid.end());
            visit("\"" + splice + "\" spliced in at " + std::to_string(at), spliced);
        }
    }
}

ExactBuffer::ExactBuffer(const Bytes& bytes) : m_data(new unsigned char[bytes.empty() ? 1 : bytes.size()]), m_size(bytes.size())
{
    if (!bytes.empty())
        std::memcpy(m_data.get(), bytes.data(), bytes.size());
}

const std::vector<std::string>& extremeNumbers()
{
    static const std::vector<std::string> numbers = {
        "99999999999999999999", "-99999999999999999999", "2147483648", "-2147483649", "4294967296",
        "9223372036854775808", "-9223372036854775809", "18446744073709551616", "nan", "-nan", "inf",
        "-inf", "1e400", "-1e400", "1e39", "1e-400", "0x7fffffffffffffffff", "", "-", "+", " ", "1e",
        "--1", "0.0.0", std::string(400, '9'),
    };
    return numbers;
}

const std::vector<std::string>& hostilePaths()
{
    static const std::vector<std::string> paths = {
        "../x", "a/../../b", "..", "\\", "a\\..\\b", "/etc/passwd", "x/..", std::string(5000, 'n'),
        std::string("a\0b", 3), "",
    };
    return paths;
}

namespace {
std::string repeated(const std::string& piece, int n)
{
    std::string s;
    s.reserve(piece.size() * size_t(n));
    for (int i = 0; i < n; ++i)
        s += piece;
    return s;
}
} // namespace

std::vector<HostileXml> refusedXmlShapes(const std::string& root)
{
    const std::string open = "<" + root + ">";
    const std::string close = "</" + root + ">";
    return {
        {"quote in an unknown tag, 21000 levels", open + "<1 '>" + repeated("<a>", 21000)},
        {"quote in an unknown tag, 500 levels", open + "<1 '>" + repeated("<a>", 500) + repeated("</a>", 500) + close},
        {"lead byte before end tags, 40000 times", open + repeated("\xC3</<a>", 40000)},
        {"lead byte before end tags, 500 times", open + repeated("\xC3</<a>", 500) + close},
        {"lead bytes in 500 well-formed levels", open + repeated("<a>\xC3", 500) + repeated("</a>", 500) + close},
        {"500 well-formed levels", open + repeated("<a>", 499) + repeated("</a>", 499) + close},
    };
}

std::string manyAttributes(const std::string& root, int count)
{
    std::string s = "<" + root;
    for (int i = 0; i < count; ++i)
        s += " a" + std::to_string(i) + "=\"" + std::to_string(i % 10) + "\"";
    return s + "/>";
}

Bytes weatherRow(int32_t id, const std::string& ids, int pairs)
{
    return TableWriter(1).i32(id).str(ids).str(repeated(";", pairs) + "1-5;2-6").str("").bytes();
}

Bytes toBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string toText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace testsupport
