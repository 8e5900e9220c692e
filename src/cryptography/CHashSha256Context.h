#pragma once

#include <cstddef>

typedef struct evp_md_ctx_st EVP_MD_CTX;

// The state of one streaming SHA-256 digest and room for its result. Streaming
// callers add data with update() and finish with CHash::sha256Final.
class CHashSha256Context
{
public:
    CHashSha256Context();
    ~CHashSha256Context();
    CHashSha256Context(const CHashSha256Context&) = delete;
    CHashSha256Context& operator=(const CHashSha256Context&) = delete;

    // Starts the digest again from no data.
    void reset();
    void update(const void* data, std::size_t length);

    EVP_MD_CTX* m_Context = nullptr;
    unsigned char m_Digest[32] = {};
};
