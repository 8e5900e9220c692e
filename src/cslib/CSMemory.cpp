/*
 * Wraps the C allocator and offers text helpers that cut off rather than overrun a fixed buffer.
 */
#include "CSMemory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CSException.h"

void* cs_malloc(size_t size)
{
    // malloc(0) may return null, which would look like a failure.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        CSException::throwOSError(CS_CONTEXT("cs_malloc"), ENOMEM);
    return block;
}

void* cs_realloc(void* block, size_t size)
{
    // On failure realloc leaves the old block allocated, and it still belongs to the caller.
    void* grown = std::realloc(block, size ? size : 1);
    if (!grown)
        CSException::throwOSError(CS_CONTEXT("cs_realloc"), ENOMEM);
    return grown;
}

char* cs_strdup(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(cs_malloc(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

void cs_free(void* block)
{
    std::free(block);
}

void cs_strcat(char* buffer, size_t size, const char* text)
{
    if (!buffer || size == 0 || !text)
        return;
    // With size 8, "abcde" plus "xyz" becomes "abcdexy": seven characters and the terminator.
    size_t used = strnlen(buffer, size - 1);
    while (*text && used + 1 < size)
        buffer[used++] = *text++;
    buffer[used] = 0;
}

void cs_strcat_int(char* buffer, size_t size, long long number)
{
    char digits[32];
    std::snprintf(digits, sizeof(digits), "%lld", number);
    cs_strcat(buffer, size, digits);
}

const char* cs_lastPathComponent(const char* text)
{
    if (!text)
        return text;
    const char* last = text;
    for (const char* at = text; *at; ++at) {
        // A text ending in '/' gives an empty name.
        if (*at == '/')
            last = at + 1;
    }
    return last;
}
