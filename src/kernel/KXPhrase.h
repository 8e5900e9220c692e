#pragma once

#include <QMetaType>
#include <QString>

// A phrase for the user out of the program's numbered phrase table: its
// number, an argument for "%1" and whether the text ends with a period.
// Phrases travel as numbers and are turned into text only where they are
// shown, in the language of that moment.
struct KXPhrase
{
    enum EPhrase {
        eNone = 0,
        eFailedToReadRegistration = 8,
        eFailedToDecryptRegistration = 9,
        ePleaseLoginAs = 55,
        eAlreadyRegisteredAs = 56,
        eFailedToAddRegistration = 64
    };

    int id = eNone;
    QString argument;
    int number = 0;
    // true: the text ends with exactly one "."; false: a final "." is removed.
    bool trailingPeriod = true;

    KXPhrase() = default;
    explicit KXPhrase(int phraseID, const QString& arg = QString())
        : id(phraseID)
        , argument(arg)
    { }

    bool isEmpty() const { return id == eNone; }
    // The text of the phrase with its argument (HTML-escaped where the text
    // is rich text) and the number choosing a plural form, empty for an
    // unknown id.
    QString text() const;

    // The translated text of a phrase as the table holds it, empty for an
    // unknown id.
    static QString toString(int id);
};

// The phrase value as the program passes it around (queued signals carry it
// under this name).
using CPhrase = KXPhrase;
Q_DECLARE_METATYPE(KXPhrase)
