/*
 * Resolves a message; id 0 without text gives a null string.
 */
#include "CPhraseText.h"

#include "CPhrase.h"

QString CPhraseText::toString() const
{
    if (!m_Text.isEmpty())
        return m_Text;
    return m_PhraseId != 0 ? CPhrase::toString(m_PhraseId) : QString();
}
