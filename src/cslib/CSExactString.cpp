/*
 * Builds strings that serve as hash keys compared byte by byte, case included. Both factories end
 * in the length-taking one, which refuses lengths that an int can't hold. compareKey and hashKey
 * use the same bytes and length, so keys that compare equal also hash alike.
 */
#include "CSExactString.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include "CSException.h"
#include "CSReleaser.h"

CSExactString* CSExactString::newExactString(const char* text)
{
    if (!text)
        CSException::throwAssertion(CS_CONTEXT("CSExactString::newExactString"), "a string needs a text");
    return newExactString(text, std::strlen(text));
}

CSExactString* CSExactString::newExactString(const char* bytes, size_t length)
{
    if (length > static_cast<size_t>(INT_MAX - 1))
        CSException::throwOSError(CS_CONTEXT("CSExactString::newExactString"), ENOMEM);
    CSExactString* made = new (std::nothrow) CSExactString();
    if (!made)
        CSException::throwOSError(CS_CONTEXT("CSExactString::newExactString"), ENOMEM);
    // initText may raise; until handOver the guard releases the half-made string.
    CSReleaser guard(CSReleaser::eRelease, made);
    made->initText(bytes, static_cast<int>(length));
    guard.handOver();
    return made;
}

CSString* CSExactString::newEmpty() const
{
    CSExactString* made = new (std::nothrow) CSExactString();
    if (!made)
        CSException::throwOSError(CS_CONTEXT("CSExactString::newExactString"), ENOMEM);
    return made;
}

// The shared prefix decides first, then the length: "ab" against "abc" compares 2 bytes as equal
// and returns 2 - 3 = -1. A key that is no CSString gives 1, never a match.
int CSExactString::compareKey(CSObject* key)
{
    const CSString* other = dynamic_cast<CSString*>(key);
    if (!other)
        return 1;
    const int common = length() < other->length() ? length() : other->length();
    const int bytes = std::memcmp(getCString(), other->getCString(), static_cast<size_t>(common));
    if (bytes != 0)
        return bytes;
    return length() - other->length();
}

uint32_t CSExactString::hashKey()
{
    return hashExact(getCString(), length());
}
