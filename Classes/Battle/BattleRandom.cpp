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

// Word 0 of a block is its least significant 32 bits.
struct Block {
    uint32_t u[4];
};

inline Block Load(const uint32_t* words)
{
    return Block{{words[0], words[1], words[2], words[3]}};
}

inline Block ShiftLeftBytes(const Block& in, int bytes)
{
    uint64_t hi = (uint64_t(in.u[3]) << 32) | in.u[2];
    uint64_t lo = (uint64_t(in.u[1]) << 32) | in.u[0];
    const int bits = bytes * 8;
    uint64_t outHi = (hi << bits) | (lo >> (64 - bits));
    uint64_t outLo = lo << bits;
    return Block{{uint32_t(outLo), uint32_t(outLo >> 32), uint32_t(outHi), uint32_t(outHi >> 32)}};
}

inline Block ShiftRightBytes(const Block& in, int bytes)
{
    uint64_t hi = (uint64_t(in.u[3]) << 32) | in.u[2];
    uint64_t lo = (uint64_t(in.u[1]) << 32) | in.u[0];
    const int bits = bytes * 8;
    uint64_t outLo = (lo >> bits) | (hi << (64 - bits));
    uint64_t outHi = hi >> bits;
    return Block{{uint32_t(outLo), uint32_t(outLo >> 32), uint32_t(outHi), uint32_t(outHi >> 32)}};
}

// One step of the SFMT recursion: the new value of block a, from a, the block POS1 ahead (b)
// and the two blocks made just before (c, then d).
inline void Recurse(uint32_t* out, const Block& a, const Block& b, const Block& c, const Block& d)
{
    const Block x = ShiftLeftBytes(a, kSL2);
    const Block y = ShiftRightBytes(c, kSR2);
    for (int k = 0; k < 4; ++k)
        out[k] = a.u[k] ^ x.u[k] ^ ((b.u[k] >> kSR1) & kMask[k]) ^ y.u[k] ^ (d.u[k] << kSL1);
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
    m_drawCount = 0;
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
    for (int i = 0; i < kBlocks; ++i) {
        const int j = (i + kPos1) % kBlocks;
        Recurse(w + 4 * i, Load(w + 4 * i), Load(w + 4 * j), c, d);
        c = d;
        d = Load(w + 4 * i);
    }
    m_index = 0;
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
