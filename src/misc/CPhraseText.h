#pragma once

#include <QString>

// A message as a kernel phrase id and a text: the stored text when one is
// set, else the phrase in the current language.
struct CPhraseText
{
    int m_PhraseId = 0;
    QString m_Text;

    CPhraseText() = default;
    CPhraseText(int phraseId, const QString& text = QString())
        : m_PhraseId(phraseId)
        , m_Text(text)
    {
    }

    QString toString() const;
    bool isEmpty() const { return m_PhraseId == 0 && m_Text.isEmpty(); }
    bool operator==(const CPhraseText& other) const
    {
        return m_PhraseId == other.m_PhraseId && m_Text == other.m_Text;
    }
};
