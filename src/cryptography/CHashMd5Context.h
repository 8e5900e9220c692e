#pragma once

#include <cstddef>

typedef struct evp_md_ctx_st EVP_MD_CTX;

// The state of one streaming MD5 digest and room for its result. Streaming
// callers add data with update() and finish with CHash::md5Final.
class CHashMd5Context
{
public:
    CHashMd5Context();
    ~CHashMd5Context();
    CHashMd5Context(const CHashMd5Context&) = delete;
    CHashMd5Context& operator=(const CHashMd5Context&) = delete;

    // Starts the digest again from no data.
    void reset();
    void update(const void* data, std::size_t length);

    EVP_MD_CTX* m_Context = nullptr;
    unsigned char m_Digest[16] = {};
};
