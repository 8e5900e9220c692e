#include "CSString.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include "CSException.h"
#include "CSMemory.h"
#include "CSReleaser.h"

namespace {

uint32_t elfHash(const char* bytes, int length, bool upper)
{
    uint32_t hash = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        hash = (hash << 4) + static_cast<uint32_t>(upper ? std::toupper(byte) : byte);
        const uint32_t top = hash & 0xF0000000u;
        if (top) {
            hash ^= top >> 24;
            hash &= ~top;
        }
    }
    return hash;
}

int checkedLength(size_t length)
{
    if (length > static_cast<size_t>(INT_MAX - 1))
        CSException::throwOSError(CS_CONTEXT("CSString::newString"), ENOMEM);
    return static_cast<int>(length);
}

} // namespace

CSString::~CSString()
{
    cs_free(m_Text);
}

CSString* CSString::newEmpty() const
{
    CSString* made = new (std::nothrow) CSString();
    if (!made)
        CSException::throwOSError(CS_CONTEXT("CSString::newString"), ENOMEM);
    return made;
}

CSString* CSString::newString(const char* text)
{
    if (!text)
        CSException::throwAssertion(CS_CONTEXT("CSString::newString"), "a string needs a text");
    return newString(text, std::strlen(text));
}

CSString* CSString::newString(const char* bytes, size_t length)
{
    const int checked = checkedLength(length);
    CSString* made = new (std::nothrow) CSString();
    if (!made)
        CSException::throwOSError(CS_CONTEXT("CSString::newString"), ENOMEM);
    CSReleaser guard(CSReleaser::eRelease, made);
    made->initText(bytes, checked);
    guard.handOver();
    return made;
}

void CSString::initText(const char* bytes, int length)
{
    char* text = static_cast<char*>(cs_malloc(static_cast<size_t>(length) + 1));
    if (length > 0 && bytes)
        std::memcpy(text, bytes, static_cast<size_t>(length));
    else if (length > 0)
        std::memset(text, 0, static_cast<size_t>(length));
    text[length] = 0;
    cs_free(m_Text);
    m_Text = text;
    m_Length = length;
}

int CSString::compareKey(CSObject* key)
{
    const CSString* other = dynamic_cast<CSString*>(key);
    return other ? compare(other->getCString()) : 1;
}

uint32_t CSString::hashKey()
{
    return hashUpper(m_Text, m_Length);
}

uint32_t CSString::hashUpper(const char* bytes, int length)
{
    return elfHash(bytes, length, true);
}

uint32_t CSString::hashExact(const char* bytes, int length)
{
    return elfHash(bytes, length, false);
}

int CSString::charAt(int position) const
{
    if (position < 0 || position >= m_Length)
        return 0;
    return static_cast<unsigned char>(m_Text[position]);
}

int CSString::upperCharAt(int position) const
{
    if (position < 0 || position >= m_Length)
        return 0;
    return std::toupper(static_cast<unsigned char>(m_Text[position]));
}

void CSString::setCharAt(int position, int byte)
{
    if (position >= 0 && position < m_Length)
        m_Text[position] = static_cast<char>(byte);
}

void CSString::setLength(int length)
{
    if (length < 0)
        length = 0;
    m_Text = static_cast<char*>(cs_realloc(m_Text, static_cast<size_t>(length) + 1));
    if (length > m_Length)
        std::memset(m_Text + m_Length, 0, static_cast<size_t>(length - m_Length));
    m_Text[length] = 0;
    m_Length = length;
}

int CSString::compare(const char* text, int count) const
{
    if (!m_Text || !text)
        return 0;
    for (int i = 0; count < 0 || i < count; ++i) {
        const int mine = upperCharAt(i);
        const int theirs = std::toupper(static_cast<unsigned char>(text[i]));
        if (mine != theirs)
            return mine - theirs;
        if (mine == 0)
            return 0;
    }
    return 0;
}

int CSString::compare(const CSString* other) const
{
    return other ? compare(other->getCString()) : 0;
}

bool CSString::startsWith(int position, const char* text) const
{
    if (!text)
        return false;
    if (position < 0)
        position = 0;
    if (position > m_Length)
        position = m_Length;
    const size_t count = std::strlen(text);
    if (static_cast<size_t>(m_Length - position) < count)
        return false;
    return std::memcmp(m_Text + position, text, count) == 0;
}

bool CSString::endsWith(const char* text) const
{
    if (!text)
        return false;
    const size_t count = std::strlen(text);
    if (count > static_cast<size_t>(m_Length))
        return false;
    return startsWith(m_Length - static_cast<int>(count), text);
}

bool CSString::equals(const char* text) const
{
    return text && std::strlen(text) == static_cast<size_t>(m_Length) &&
           std::memcmp(m_Text, text, static_cast<size_t>(m_Length)) == 0;
}

CSString* CSString::clone(int start, int count) const
{
    if (start < 0)
        start = 0;
    if (start > m_Length)
        start = m_Length;
    if (count < 0)
        count = 0;
    CSString* made = newEmpty();
    CSReleaser guard(CSReleaser::eRelease, made);
    made->initText(nullptr, count);
    const int copied = count < m_Length - start ? count : m_Length - start;
    if (copied > 0)
        std::memcpy(made->m_Text, m_Text + start, static_cast<size_t>(copied));
    guard.handOver();
    return made;
}

CSString* CSString::concat(const char* text) const
{
    const size_t count = text ? std::strlen(text) : 0;
    const int total = checkedLength(static_cast<size_t>(m_Length) + count);
    CSString* made = clone(total);
    for (size_t i = 0; i < count; ++i)
        made->setCharAt(m_Length + static_cast<int>(i), text[i]);
    return made;
}

CSString* CSString::concat(const CSString* other) const
{
    const int count = other ? other->m_Length : 0;
    const int total = checkedLength(static_cast<size_t>(m_Length) + static_cast<size_t>(count));
    CSString* made = clone(total);
    for (int i = 0; i < count; ++i)
        made->setCharAt(m_Length + i, other->m_Text[i]);
    return made;
}

CSString* CSString::toUpper() const
{
    CSString* made = clone();
    for (int i = 0; i < m_Length; ++i)
        made->setCharAt(i, upperCharAt(i));
    return made;
}

int CSString::locate(int position, char byte) const
{
    if (position < 0)
        position = 0;
    if (position >= m_Length)
        return m_Length;
    const void* found = std::memchr(m_Text + position, byte, static_cast<size_t>(m_Length - position));
    return found ? static_cast<int>(static_cast<const char*>(found) - m_Text) : m_Length;
}

int CSString::locate(int position, const char* text) const
{
    for (int i = position < 0 ? 0 : position; i < m_Length; ++i) {
        if (startsWith(i, text))
            return i;
    }
    return m_Length;
}

int CSString::locate(const char* text, int count) const
{
    if (!text)
        return count < 0 ? -1 : m_Length;
    const int width = static_cast<int>(std::strlen(text));
    if (count >= 0) {
        int from = 0;
        for (int found = 0; found < count; ++found) {
            const int at = locate(from, text);
            if (at >= m_Length)
                return m_Length;
            if (found + 1 == count)
                return at;
            from = at + 1;
        }
        return m_Length;
    }
    int wanted = -count;
    for (int i = m_Length - width; i >= 0; --i) {
        if (startsWith(i, text) && --wanted == 0)
            return i;
    }
    return -1;
}

int CSString::skip(int position, char byte) const
{
    int i = position < 0 ? 0 : position;
    while (i < m_Length && m_Text[i] == byte)
        ++i;
    return i < m_Length ? i : m_Length;
}

CSString* CSString::left(const char* text, int count)
{
    const int at = locate(text, count);
    return at == -1 ? clone(0, 0) : substr(0, at);
}

CSString* CSString::right(const char* text, int count)
{
    const int at = locate(text, count);
    if (at == -1) {
        retain();
        return this;
    }
    if (at >= m_Length)
        return clone(0);
    return substr(at + static_cast<int>(std::strlen(text)));
}
