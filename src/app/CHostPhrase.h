#pragma once

#include <QByteArray>

#include "CPhrase.h"

// A phrase handed to a login-dialog host: the flat form and the UTF-8 bytes
// its argument points at, kept together for the duration of the call.
class CHostPhrase
{
public:
    explicit CHostPhrase(const CPhrase& phrase)
        : m_Flat(phrase.toKXPhrase(m_Holder))
    { }
    // A message or hint shown as a sentence: it ends with its period.
    static CHostPhrase sentence(CPhrase phrase)
    {
        phrase.withoutPeriod = false;
        return CHostPhrase(phrase);
    }

    CHostPhrase(CHostPhrase&& other) noexcept
        : m_Holder(std::move(other.m_Holder))
        , m_Flat(other.m_Flat)
    {
        m_Flat.argument = m_Holder.constData();
    }
    CHostPhrase(const CHostPhrase&) = delete;
    CHostPhrase& operator=(const CHostPhrase&) = delete;
    CHostPhrase& operator=(CHostPhrase&&) = delete;

    operator KXPhrase() const { return m_Flat; }

private:
    QByteArray m_Holder;
    KXPhrase m_Flat;
};
