#include "Md5.h"

#include <cstring>

namespace {

// The four auxiliary functions of RFC 1321, written so that b (the value the previous step has
// just produced) enters as late as possible; G is split into two terms that a step adds
// separately, the first of which does not depend on b at all. Same bits as the textbook forms.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_H(x, y, z) ((x) ^ ((y) ^ (z)))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

#define MD5_ROTATE(a, b, s)                                                                        \
    do {                                                                                           \
        (a) = ((a) << (s)) | ((a) >> (32 - (s)));                                                  \
        (a) += (b);                                                                                \
    } while (0)

#define MD5_STEP(f, a, b, c, d, word, t, s)                                                        \
    do {                                                                                           \
        (a) += (word) + (t);                                                                       \
        (a) += MD5_##f((b), (c), (d));                                                             \
        MD5_ROTATE(a, b, s);                                                                       \
    } while (0)

// G(b, c, d) = (b & d) | (c & ~d); the two terms never share a bit, so they can be added.
#define MD5_STEP_G(a, b, c, d, word, t, s)                                                         \
    do {                                                                                           \
        (a) += (word) + (t);                                                                       \
        (a) += (c) & ~(d);                                                                         \
        (a) += (b) & (d);                                                                          \
        MD5_ROTATE(a, b, s);                                                                       \
    } while (0)

inline uint32_t loadLittleEndian(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}

inline void storeLittleEndian(unsigned char* p, uint32_t v)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    std::memcpy(p, &v, 4);
}

// Runs the compression function over `blocks` consecutive 64-byte blocks, which may sit at any
// alignment (the words are loaded with memcpy).
void transform(uint32_t abcd[4], const unsigned char* data, size_t blocks)
{
    uint32_t a = abcd[0], b = abcd[1], c = abcd[2], d = abcd[3];
    for (; blocks != 0; --blocks, data += 64) {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = loadLittleEndian(data + 4 * i);
        const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

        // Round 1: message words in order.
        MD5_STEP(F, a, b, c, d, x[ 0], 0xd76aa478u,  7);
        MD5_STEP(F, d, a, b, c, x[ 1], 0xe8c7b756u, 12);
        MD5_STEP(F, c, d, a, b, x[ 2], 0x242070dbu, 17);
        MD5_STEP(F, b, c, d, a, x[ 3], 0xc1bdceeeu, 22);
        MD5_STEP(F, a, b, c, d, x[ 4], 0xf57c0fafu,  7);
        MD5_STEP(F, d, a, b, c, x[ 5], 0x4787c62au, 12);
        MD5_STEP(F, c, d, a, b, x[ 6], 0xa8304613u, 17);
        MD5_STEP(F, b, c, d, a, x[ 7], 0xfd469501u, 22);
        MD5_STEP(F, a, b, c, d, x[ 8], 0x698098d8u,  7);
        MD5_STEP(F, d, a, b, c, x[ 9], 0x8b44f7afu, 12);
        MD5_STEP(F, c, d, a, b, x[10], 0xffff5bb1u, 17);
        MD5_STEP(F, b, c, d, a, x[11], 0x895cd7beu, 22);
        MD5_STEP(F, a, b, c, d, x[12], 0x6b901122u,  7);
        MD5_STEP(F, d, a, b, c, x[13], 0xfd987193u, 12);
        MD5_STEP(F, c, d, a, b, x[14], 0xa679438eu, 17);
        MD5_STEP(F, b, c, d, a, x[15], 0x49b40821u, 22);
        // Round 2: word (5i + 1) mod 16.
        MD5_STEP_G(a, b, c, d, x[ 1], 0xf61e2562u,  5);
        MD5_STEP_G(d, a, b, c, x[ 6], 0xc040b340u,  9);
        MD5_STEP_G(c, d, a, b, x[11], 0x265e5a51u, 14);
        MD5_STEP_G(b, c, d, a, x[ 0], 0xe9b6c7aau, 20);
        MD5_STEP_G(a, b, c, d, x[ 5], 0xd62f105du,  5);
        MD5_STEP_G(d, a, b, c, x[10], 0x02441453u,  9);
        MD5_STEP_G(c, d, a, b, x[15], 0xd8a1e681u, 14);
        MD5_STEP_G(b, c, d, a, x[ 4], 0xe7d3fbc8u, 20);
        MD5_STEP_G(a, b, c, d, x[ 9], 0x21e1cde6u,  5);
        MD5_STEP_G(d, a, b, c, x[14], 0xc33707d6u,  9);
        MD5_STEP_G(c, d, a, b, x[ 3], 0xf4d50d87u, 14);
        MD5_STEP_G(b, c, d, a, x[ 8], 0x455a14edu, 20);
        MD5_STEP_G(a, b, c, d, x[13], 0xa9e3e905u,  5);
        MD5_STEP_G(d, a, b, c, x[ 2], 0xfcefa3f8u,  9);
        MD5_STEP_G(c, d, a, b, x[ 7], 0x676f02d9u, 14);
        MD5_STEP_G(b, c, d, a, x[12], 0x8d2a4c8au, 20);
        // Round 3: word (3i + 5) mod 16.
        MD5_STEP(H, a, b, c, d, x[ 5], 0xfffa3942u,  4);
        MD5_STEP(H, d, a, b, c, x[ 8], 0x8771f681u, 11);
        MD5_STEP(H, c, d, a, b, x[11], 0x6d9d6122u, 16);
        MD5_STEP(H, b, c, d, a, x[14], 0xfde5380cu, 23);
        MD5_STEP(H, a, b, c, d, x[ 1], 0xa4beea44u,  4);
        MD5_STEP(H, d, a, b, c, x[ 4], 0x4bdecfa9u, 11);
        MD5_STEP(H, c, d, a, b, x[ 7], 0xf6bb4b60u, 16);
        MD5_STEP(H, b, c, d, a, x[10], 0xbebfbc70u, 23);
        MD5_STEP(H, a, b, c, d, x[13], 0x289b7ec6u,  4);
        MD5_STEP(H, d, a, b, c, x[ 0], 0xeaa127fau, 11);
        MD5_STEP(H, c, d, a, b, x[ 3], 0xd4ef3085u, 16);
        MD5_STEP(H, b, c, d, a, x[ 6], 0x04881d05u, 23);
        MD5_STEP(H, a, b, c, d, x[ 9], 0xd9d4d039u,  4);
        MD5_STEP(H, d, a, b, c, x[12], 0xe6db99e5u, 11);
        MD5_STEP(H, c, d, a, b, x[15], 0x1fa27cf8u, 16);
        MD5_STEP(H, b, c, d, a, x[ 2], 0xc4ac5665u, 23);
        // Round 4: word 7i mod 16.
        MD5_STEP(I, a, b, c, d, x[ 0], 0xf4292244u,  6);
        MD5_STEP(I, d, a, b, c, x[ 7], 0x432aff97u, 10);
        MD5_STEP(I, c, d, a, b, x[14], 0xab9423a7u, 15);
        MD5_STEP(I, b, c, d, a, x[ 5], 0xfc93a039u, 21);
        MD5_STEP(I, a, b, c, d, x[12], 0x655b59c3u,  6);
        MD5_STEP(I, d, a, b, c, x[ 3], 0x8f0ccc92u, 10);
        MD5_STEP(I, c, d, a, b, x[10], 0xffeff47du, 15);
        MD5_STEP(I, b, c, d, a, x[ 1], 0x85845dd1u, 21);
        MD5_STEP(I, a, b, c, d, x[ 8], 0x6fa87e4fu,  6);
        MD5_STEP(I, d, a, b, c, x[15], 0xfe2ce6e0u, 10);
        MD5_STEP(I, c, d, a, b, x[ 6], 0xa3014314u, 15);
        MD5_STEP(I, b, c, d, a, x[13], 0x4e0811a1u, 21);
        MD5_STEP(I, a, b, c, d, x[ 4], 0xf7537e82u,  6);
        MD5_STEP(I, d, a, b, c, x[11], 0xbd3af235u, 10);
        MD5_STEP(I, c, d, a, b, x[ 2], 0x2ad7d2bbu, 15);
        MD5_STEP(I, b, c, d, a, x[ 9], 0xeb86d391u, 21);

        a += a0;
        b += b0;
        c += c0;
        d += d0;
    }
    abcd[0] = a;
    abcd[1] = b;
    abcd[2] = c;
    abcd[3] = d;
}

#undef MD5_STEP
#undef MD5_STEP_G
#undef MD5_ROTATE
#undef MD5_F
#undef MD5_H
#undef MD5_I

} // namespace

void md5_init(md5_state_t* state)
{
    state->length = 0;
    state->abcd[0] = 0x67452301u;
    state->abcd[1] = 0xefcdab89u;
    state->abcd[2] = 0x98badcfeu;
    state->abcd[3] = 0x10325476u;
    std::memset(state->buffer, 0, sizeof(state->buffer));
}

void md5_append(md5_state_t* state, const unsigned char* data, size_t length)
{
    if (length == 0)
        return;
    size_t used = size_t(state->length & 63u);
    state->length += length;
    if (used != 0) {
        size_t take = 64 - used;
        if (length < take) {
            std::memcpy(state->buffer + used, data, length);
            return;
        }
        std::memcpy(state->buffer + used, data, take);
        transform(state->abcd, state->buffer, 1);
        data += take;
        length -= take;
    }
    // Whole blocks straight from the caller's bytes; only the tail is copied.
    size_t blocks = length / 64;
    if (blocks != 0) {
        transform(state->abcd, data, blocks);
        data += blocks * 64;
        length -= blocks * 64;
    }
    if (length != 0)
        std::memcpy(state->buffer, data, length);
}

void md5_finish(md5_state_t* state, unsigned char digest[16])
{
    // Padding: one 0x80 byte, zeros up to 56 mod 64, then the message length in bits as a
    // 64-bit little-endian number.
    const uint64_t bits = state->length << 3;
    unsigned char tail[72] = {0x80};
    size_t used = size_t(state->length & 63u);
    size_t pad = (used < 56) ? (56 - used) : (120 - used);
    for (int i = 0; i < 8; ++i)
        tail[pad + i] = (unsigned char)(bits >> (8 * i));
    md5_append(state, tail, pad + 8);
    for (int i = 0; i < 4; ++i)
        storeLittleEndian(digest + 4 * i, state->abcd[i]);
}
