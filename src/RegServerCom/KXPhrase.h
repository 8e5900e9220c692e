#pragma once

#include <QString>

// A phrase for the user out of the program's phrase table: its number, an
// argument for "%1", a number and whether the text ends with a period. The
// table itself comes with the login dialog; only the phrases used here are
// known by text.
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
    bool trailingPeriod = true;

    KXPhrase() = default;
    explicit KXPhrase(int phraseID, const QString& arg = QString())
        : id(phraseID)
        , argument(arg)
    { }

    bool isEmpty() const { return id == eNone; }
    // The English text of the phrase.
    QString text() const;
};
