#pragma once

#include <QString>

// A phrase for the user out of the program's numbered phrase table: its
// number, an argument for "%1" and whether the text ends with a period.
// Phrases travel as numbers and are shown in the current language. The table
// holds the phrases of the registration data and of the transfer layer until
// the translations object brings the whole table.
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
    // The text of the phrase with its argument, empty for an unknown id.
    QString text() const;

    // The translated text of a phrase, empty for an unknown id.
    static QString toString(int id);
};
