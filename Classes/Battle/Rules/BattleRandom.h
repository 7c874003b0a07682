#pragma once
// The battle's seeded random stream. Recorded battles are replayed from their seed text, so
// this must give exactly the words of the reference generator the recordings were made with:
// the seed vector is mixed into the state the way std::seed_seq::generate fills 624 words, and
// the words are those of SFMT19937 (Saito and Matsumoto), one 32-bit word per draw.
// The battle map owns one and forwards its map operations to it; nothing else may draw from it.

#include <cstdint>
#include <string>
#include <vector>

class BattleRandom {
public:
    // SFMT19937: 156 128-bit blocks, viewed as 624 32-bit words.
    static constexpr int kStateWords = 624;

    // Seeded with the empty seed vector (which is not the same stream as "[0]").
    BattleRandom();

    // Parses the text into a seed vector (StringToVector) and restarts the stream from it.
    void SetMapRandSeed(const std::string& seedText);
    // Restarts the stream from the given seed vector; the draw count starts again at 0.
    void Reseed(const std::vector<uint32_t>& seed);

    const std::vector<uint32_t>& GetSeed() const { return m_seed; }
    // The seed vector as "[a,b,...]" ("[]" when empty); StringToVector reads it back.
    std::string GetSeedString() const { return VectorToString(m_seed); }

    // The next raw output word. Every other draw is built on exactly one of these.
    uint32_t NextWord()
    {
        if (m_index >= kStateWords)
            Regenerate();
        return m_state[m_index++];
    }
    // float(w >> 8) x 2^-24: 24 significant bits, in [0, 1), never 1.0.
    float GetMapRand_0_1() { return float(NextWord() >> 8) * (1.0f / 16777216.0f); }
    // 2r - 1 for one GetMapRand_0_1 draw r: in [-1, 1).
    float GetMapRand_Minus1_1() { return 2.0f * GetMapRand_0_1() - 1.0f; }

    // Words drawn since the last seeding. Determinism tests compare it step by step. Derived from
    // the refills rather than counted per word, so a draw costs only the index step.
    uint64_t GetDrawCount() const
    {
        return m_regenerations * kStateWords + uint64_t(m_index) - kStateWords;
    }

    // Every maximal run of characters that starts with a decimal digit is one number in
    // automatic base ("0x" hexadecimal, a leading "0" octal, else decimal), ending at the first
    // character that is not a digit of that base ("08" is 0 then 8). A value past 2^64 - 1
    // saturates; the low 32 bits are kept. Any other character separates numbers.
    static std::vector<uint32_t> StringToVector(const std::string& text);
    static std::string VectorToString(const std::vector<uint32_t>& seed);

private:
    void FillStateFromSeed();
    void CertifyPeriod();
    void Regenerate();

    std::vector<uint32_t> m_seed;
    uint32_t m_state[kStateWords] = {};
    // Next word of m_state to hand out; kStateWords means the block must be regenerated first.
    int m_index = kStateWords;
    // Refills of m_state since the last seeding; the first one comes before the first word.
    uint64_t m_regenerations = 0;
};
