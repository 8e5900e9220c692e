#include "CPhraseText.h"

#include "KXPhrase.h"

QString CPhraseText::toString() const
{
    if (!m_Text.isEmpty())
        return m_Text;
    return m_PhraseId != 0 ? KXPhrase::toString(m_PhraseId) : QString();
}
