#include "BattleRandom.h"

#include <algorithm>
#include <cctype>

namespace {

// SFMT19937 parameters (Saito and Matsumoto). Shifts SL2 and SR2 are in bytes of the 128-bit
// block; SL1 and SR1 are in bits of each 32-bit word.
constexpr int kBlocks = BattleRandom::kStateWords / 4;
constexpr int kPos1 = 122;
constexpr int kSL1 = 18;
constexpr int kSL2 = 1;
constexpr int kSR1 = 11;
constexpr int kSR2 = 1;
constexpr uint32_t kMask[4] = {0xdfffffefu, 0xddfecb7fu, 0xbffaffffu, 0xbffffff6u};
constexpr uint32_t kParity[4] = {0x00000001u, 0x00000000u, 0x00000000u, 0x13c9e684u};

// A 128-bit block as two 64-bit halves; word 0 of the block is the low half's low 32 bits.
// The 32-bit lanes of the recursion are worked two at a time, with masks that stop the bits a
// 64-bit shift carries from one lane into the other.
struct Block {
    uint64_t lo;
    uint64_t hi;
};

constexpr uint64_t Pair(uint32_t low, uint32_t high)
{
    return (uint64_t(high) << 32) | low;
}

// Composed word by word, so the state means the same on any byte order.
inline Block Load(const uint32_t* words)
{
    return Block{Pair(words[0], words[1]), Pair(words[2], words[3])};
}

inline void Store(uint32_t* words, const Block& b)
{
    words[0] = uint32_t(b.lo);
    words[1] = uint32_t(b.lo >> 32);
    words[2] = uint32_t(b.hi);
    words[3] = uint32_t(b.hi >> 32);
}

// (x >> SR1) & MSK per 32-bit lane: the low lane also drops what the high lane shifted into it.
constexpr uint64_t kMaskLo = Pair(kMask[0] & (0xFFFFFFFFu >> kSR1), kMask[1]);
constexpr uint64_t kMaskHi = Pair(kMask[2] & (0xFFFFFFFFu >> kSR1), kMask[3]);
// x << SL1 per 32-bit lane: the high lane drops what the low lane shifted into it.
constexpr uint64_t kKeepSL1 = Pair(0xFFFFFFFFu, 0xFFFFFFFFu << kSL1);

// One step of the SFMT recursion: the new value of block a, from a, the block POS1 ahead (b)
// and the two blocks made just before (c, then d). SL2 and SR2 shift the whole 128-bit block.
inline Block Recurse(const Block& a, const Block& b, const Block& c, const Block& d)
{
    const int left = kSL2 * 8;
    const int right = kSR2 * 8;
    const uint64_t xLo = a.lo << left;
    const uint64_t xHi = (a.hi << left) | (a.lo >> (64 - left));
    const uint64_t yLo = (c.lo >> right) | (c.hi << (64 - right));
    const uint64_t yHi = c.hi >> right;
    Block r;
    r.lo = a.lo ^ xLo ^ ((b.lo >> kSR1) & kMaskLo) ^ yLo ^ ((d.lo << kSL1) & kKeepSL1);
    r.hi = a.hi ^ xHi ^ ((b.hi >> kSR1) & kMaskHi) ^ yHi ^ ((d.hi << kSL1) & kKeepSL1);
    return r;
}

inline uint32_t MixFold(uint32_t x)
{
    return x ^ (x >> 27);
}

// Reads one number starting at text[pos], which is a decimal digit; returns the position after it.
size_t ReadNumber(const std::string& text, size_t pos, uint64_t& value)
{
    unsigned base = 10;
    if (text[pos] == '0') {
        base = 8;
        // "0x" without a hexadecimal digit after it is the number 0, ending before the "x".
        if (pos + 2 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')
            && std::isxdigit(static_cast<unsigned char>(text[pos + 2]))) {
            base = 16;
            pos += 2;
        }
    }
    value = 0;
    bool saturated = false;
    for (; pos < text.size(); ++pos) {
        const char ch = text[pos];
        unsigned digit;
        if (ch >= '0' && ch <= '9')
            digit = unsigned(ch - '0');
        else if (ch >= 'a' && ch <= 'z')
            digit = unsigned(ch - 'a') + 10;
        else if (ch >= 'A' && ch <= 'Z')
            digit = unsigned(ch - 'A') + 10;
        else
            break;
        if (digit >= base)
            break;
        if (!saturated) {
            if (value > (UINT64_MAX - digit) / base) {
                saturated = true;
                value = UINT64_MAX;
            } else {
                value = value * base + digit;
            }
        }
    }
    return pos;
}

} // namespace

BattleRandom::BattleRandom()
{
    Reseed({});
}

void BattleRandom::SetMapRandSeed(const std::string& seedText)
{
    Reseed(StringToVector(seedText));
}

void BattleRandom::Reseed(const std::vector<uint32_t>& seed)
{
    m_seed = seed;
    FillStateFromSeed();
    CertifyPeriod();
    // The first word handed out comes from the first regenerated block, not the mixed state.
    m_index = kStateWords;
    m_regenerations = 0;
}

// The std::seed_seq::generate mixing, over n = 624 words. All arithmetic is modulo 2^32.
void BattleRandom::FillStateFromSeed()
{
    const uint32_t n = kStateWords;
    const uint32_t t = 11; // the lag the mixing uses for n >= 623
    const uint32_t p = (n - t) / 2;
    const uint32_t q = p + t;
    const uint32_t s = uint32_t(m_seed.size());
    const size_t m = std::max<size_t>(m_seed.size() + 1, n);
    uint32_t* b = m_state;
    std::fill(b, b + n, 0x8b8b8b8bu);

    for (size_t k = 0; k < m; ++k) {
        const uint32_t kn = uint32_t(k % n);
        const uint32_t r1 = 1664525u * MixFold(b[kn] ^ b[(kn + p) % n] ^ b[(kn + n - 1) % n]);
        uint32_t r2 = r1 + kn;
        if (k == 0)
            r2 = r1 + s;
        else if (k <= m_seed.size())
            r2 += m_seed[k - 1];
        b[(kn + p) % n] += r1;
        b[(kn + q) % n] += r2;
        b[kn] = r2;
    }
    for (size_t k = m; k < m + n; ++k) {
        const uint32_t kn = uint32_t(k % n);
        const uint32_t r3 = 1566083941u * MixFold(b[kn] + b[(kn + p) % n] + b[(kn + n - 1) % n]);
        const uint32_t r4 = r3 - kn;
        b[(kn + p) % n] ^= r3;
        b[(kn + q) % n] ^= r4;
        b[kn] = r4;
    }
}

// SFMT's period certification: the state must not lie in the subspace whose period is short.
// The parity check looks at the first block only; when it fails, one bit is flipped.
void BattleRandom::CertifyPeriod()
{
    uint32_t inner = 0;
    for (int k = 0; k < 4; ++k)
        inner ^= m_state[k] & kParity[k];
    for (int shift = 16; shift > 0; shift >>= 1)
        inner ^= inner >> shift;
    if ((inner & 1u) == 1u)
        return;
    for (int k = 0; k < 4; ++k) {
        for (int bit = 0; bit < 32; ++bit) {
            const uint32_t work = 1u << bit;
            if ((work & kParity[k]) != 0) {
                m_state[k] ^= work;
                return;
            }
        }
    }
}

void BattleRandom::Regenerate()
{
    uint32_t* w = m_state;
    Block c = Load(w + 4 * (kBlocks - 2));
    Block d = Load(w + 4 * (kBlocks - 1));
    // Two runs so the block POS1 ahead needs no wrap-around test: in the second it has already
    // been renewed in this pass, as the recursion requires.
    int i = 0;
    for (; i < kBlocks - kPos1; ++i) {
        uint32_t* a = w + 4 * i;
        const Block r = Recurse(Load(a), Load(a + 4 * kPos1), c, d);
        Store(a, r);
        c = d;
        d = r;
    }
    for (; i < kBlocks; ++i) {
        uint32_t* a = w + 4 * i;
        const Block r = Recurse(Load(a), Load(a + 4 * (kPos1 - kBlocks)), c, d);
        Store(a, r);
        c = d;
        d = r;
    }
    m_index = 0;
    ++m_regenerations;
}

std::vector<uint32_t> BattleRandom::StringToVector(const std::string& text)
{
    std::vector<uint32_t> seed;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] < '0' || text[pos] > '9') {
            ++pos;
            continue;
        }
        uint64_t value = 0;
        pos = ReadNumber(text, pos, value);
        seed.push_back(uint32_t(value));
    }
    return seed;
}

std::string BattleRandom::VectorToString(const std::vector<uint32_t>& seed)
{
    std::string text = "[";
    for (size_t i = 0; i < seed.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(seed[i]);
    }
    text += ']';
    return text;
}
