/*
 * Stores the identities of a partial fetch and compares requests.
 */
#include "CFetchRequest.h"

#include "kernel/CAssertText.h"

void CFetchRequest::setKeys(const QVariantList& keys)
{
    KX_ASSERT_TEXT(fetchType() == PartialFetch, "fetchType() == PartialFetch");
    m_Keys = keys;
}

QVariantList CFetchRequest::keys() const
{
    KX_ASSERT_TEXT(fetchType() == PartialFetch, "fetchType() == PartialFetch");
    return m_Keys;
}

bool CFetchRequest::operator==(const CFetchRequest& other) const
{
    // m_Keys is read directly because keys() asserts PartialFetch, while full requests are
    // compared here too.
    return fetchType() == other.fetchType() && key() == other.key() && m_Keys == other.m_Keys;
}
