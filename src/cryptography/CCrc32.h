#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of zip entries and of the blob format (the polynomial of zlib's
// crc32, same values), continued over pieces: update(update(0, a), b) is the
// CRC of a followed by b.
class CCrc32
{
public:
    static std::uint32_t update(std::uint32_t crc, const void* data, std::size_t size);
};
