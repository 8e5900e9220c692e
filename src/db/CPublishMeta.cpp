/*
 * Registers both meta types during static initialisation and records, with each setter, that its
 * value was given.
 */
#include "db/CPublishMeta.h"

namespace {
// Registered where defined: the hub only passes them on.
[[maybe_unused]] const int g_CPublishMetaTypeId = qRegisterMetaType<CPublishMeta>("CPublishMeta");
[[maybe_unused]] const int g_CPublishNameMetaTypeId = qRegisterMetaType<CPublishNameMeta>("CPublishNameMeta");
} // namespace

void CPublishMeta::setExpiryTime(const QDateTime& time)
{
    m_ExpiryTime = time;
    m_GivenMask |= eExpiryTimeGiven;
}

void CPublishMeta::setFlags(uint flags)
{
    m_Flags = flags;
    m_GivenMask |= eFlagsGiven;
}

bool CPublishMeta::operator==(const CPublishMeta& other) const
{
    // The mask counts too: flags explicitly set to 0 give mask 2 and differ from a default object
    // with mask 0.
    return m_ExpiryTime == other.m_ExpiryTime && m_Flags == other.m_Flags && m_GivenMask == other.m_GivenMask;
}

CPublishNameMeta::CPublishNameMeta(const QString& name)
    : m_Name(name)
{
}
