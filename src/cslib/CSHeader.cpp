/*
 * Builds a header from two counted pieces of text and releases both strings when the header goes.
 */
#include "CSHeader.h"

#include <cerrno>
#include <new>

#include "CSException.h"
#include "CSReleaser.h"
#include "CSString.h"

CSHeader* CSHeader::newHeader(const char* name, size_t nameLength, const char* value, size_t valueLength)
{
    CSHeader* made = new (std::nothrow) CSHeader();
    if (!made)
        CSException::throwOSError(CS_CONTEXT("CSHeader::newHeader"), ENOMEM);
    // If the second string fails, the guard releases the half-built header; its destructor skips
    // the null member.
    CSReleaser guard(CSReleaser::eRelease, made);
    made->m_Name = CSString::newString(name, nameLength);
    made->m_Value = CSString::newString(value, valueLength);
    guard.handOver();
    return made;
}

CSHeader::~CSHeader()
{
    if (m_Name)
        m_Name->release();
    if (m_Value)
        m_Value->release();
}
