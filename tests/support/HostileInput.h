#pragma once
// Deterministic corruptions of valid inputs and lists of hostile values, for the suites that
// check every reader of outside data: each corrupt input must be read or refused cleanly.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<unsigned char>;
// what names the corruption in failure messages; bytes is the corrupt input.
using MutationVisitor = std::function<void(const std::string& what, const Bytes& bytes)>;

struct MutationPlan {
    uint32_t seed = 1;
    // Inputs up to this size get every truncation and a flip at every position; larger ones a
    // seeded sample of maxPositions positions for each.
    size_t maxPositions = 1500;
    // Byte strings spliced in at seeded positions (structure characters of text formats, huge
    // length words of binary ones); each is inserted at splicesEach positions.
    std::vector<std::string> splices;
    size_t splicesEach = 0;
};

// Every truncation (lengths 0 to size - 1), then at each position the byte inverted and the
// byte replaced by a seeded value, then the splices. Deterministic for a given plan.
void forEachMutation(const Bytes& valid, const MutationPlan& plan, const MutationVisitor& visit);

// A copy on the heap of exactly bytes.size() bytes, so that the address sanitizer reports any
// read one byte past the end.
class ExactBuffer {
public:
    explicit ExactBuffer(const Bytes& bytes);
    const unsigned char* data() const { return m_data.get(); }
    size_t size() const { return m_size; }

private:
    std::unique_ptr<unsigned char[]> m_data;
    size_t m_size;
};

// Number texts that overflow or do not parse: "99999999999999999999", "-2147483649", "nan",
// "1e400" and their kin.
const std::vector<std::string>& extremeNumbers();
// Names and paths that must never reach a file outside the data folders, and ones too long
// for any buffer: "../x", "a/../../b", "\\", an absolute path, a 5000-character name...
const std::vector<std::string>& hostilePaths();

// XML documents that once crashed or stalled every XML reader, each of which a reader must
// refuse with one log line: a quote inside an unknown tag before deep nesting, a UTF-8 lead
// byte before each end tag (both at full size and small but 500 levels deep), and plain
// well-formed nesting past the limit. root names the root element, so a reader sees its own.
struct HostileXml {
    std::string name;
    std::string text;
};
std::vector<HostileXml> refusedXmlShapes(const std::string& root);
// One root element carrying count distinct attributes "a0", "a1", ... (105,000 make 1 MB):
// well-formed, and must be read in linear time.
std::string manyAttributes(const std::string& root, int count);

// A "dbc/weather.dbc" row that cost time quadratic in its size: ids as the id list, then a
// pair text of pairs ";" (each an empty pair) followed by "1-5;2-6", and no marks.
Bytes weatherRow(int32_t id, const std::string& ids, int pairs);

Bytes toBytes(const std::string& text);
std::string toText(const Bytes& bytes);

} // namespace testsupport
