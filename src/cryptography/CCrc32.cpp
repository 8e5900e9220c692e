#include "cryptography/CCrc32.h"

#include <climits>

#include <zlib.h>

std::uint32_t CCrc32::update(std::uint32_t crc, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const Bytef*>(data);
    uLong value = crc;
    // zlib takes at most a uInt per call.
    while (size > 0) {
        const uInt n = size > UINT_MAX ? UINT_MAX : static_cast<uInt>(size);
        value = crc32(value, bytes, n);
        bytes += n;
        size -= n;
    }
    return static_cast<std::uint32_t>(value);
}
