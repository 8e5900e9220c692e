/*
 * Collects the headers of a message in a vector made on first use, and notes the Connection and
 * Expect values that matter while they are added. The flags are only ever set by addHeader, so
 * clearHeaders must run before the object takes the next message.
 */
#include "CSHTTPHeaders.h"

#include <cerrno>
#include <new>

#include "CSException.h"
#include "CSHeader.h"
#include "CSReleaser.h"
#include "CSString.h"
#include "CSVector.h"

namespace {

bool equalsIgnoringCase(const CSString* string, const char* text)
{
    return string && string->compare(text) == 0;
}

} // namespace

CSHTTPHeaders::~CSHTTPHeaders()
{
    clearHeaders();
}

void CSHTTPHeaders::addHeader(const char* name, size_t nameLength, const char* value, size_t valueLength)
{
    CSHeader* header = CSHeader::newHeader(name, nameLength, value, valueLength);
    // Releases the header if making the vector raises.
    CSReleaser guard(CSReleaser::eRelease, header);
    if (!m_Headers) {
        m_Headers = new (std::nothrow) CSVector(5);
        if (!m_Headers)
            CSException::throwOSError(CS_CONTEXT("CSHTTPHeaders::addHeader"), ENOMEM);
    }
    if (equalsIgnoringCase(header->getName(), "Connection") && equalsIgnoringCase(header->getValue(), "Keep-Alive"))
        m_KeepAlive = true;
    if (equalsIgnoringCase(header->getName(), "Expect")) {
        if (equalsIgnoringCase(header->getValue(), "100-continue"))
            m_Expect100Continue = true;
        else
            m_UnknownExpectation = true;
    }
    // From here the header belongs to the vector; a guard still armed would release it a second
    // time.
    guard.handOver();
    m_Headers->add(header);
}

int CSHTTPHeaders::numHeaders() const
{
    return m_Headers ? m_Headers->size() : 0;
}

CSHeader* CSHTTPHeaders::getHeader(int index) const
{
    return m_Headers ? static_cast<CSHeader*>(m_Headers->get(index)) : nullptr;
}

CSHeader* CSHTTPHeaders::getHeader(const char* name) const
{
    // With no vector numHeaders is 0, so the loop never meets a null header. Of several headers
    // with one name the earliest added wins.
    for (int i = 0; i < numHeaders(); ++i) {
        CSHeader* header = getHeader(i);
        if (equalsIgnoringCase(header->getName(), name))
            return header;
    }
    return nullptr;
}

void CSHTTPHeaders::clearHeaders()
{
    if (m_Headers)
        m_Headers->release();
    // Clearing the pointer lets this run repeatedly, as it does when a derived destructor has
    // already called it.
    m_Headers = nullptr;
    m_KeepAlive = false;
    m_Expect100Continue = false;
    m_UnknownExpectation = false;
}
