#pragma once
// MD5 message digest (RFC 1321) behind three C-style functions over a caller-held state:
// init, append the bytes in pieces of any size, finish into the 16-byte digest.

#include <cstddef>
#include <cstdint>

struct md5_state_t {
    uint64_t length;            // bytes appended so far
    uint32_t abcd[4];           // chaining value
    unsigned char buffer[64];   // the bytes of a block not yet complete
};

void md5_init(md5_state_t* state);
void md5_append(md5_state_t* state, const unsigned char* data, size_t length);
// Pads, appends the length and writes the digest. The state must be initialised again before
// it is reused.
void md5_finish(md5_state_t* state, unsigned char digest[16]);
