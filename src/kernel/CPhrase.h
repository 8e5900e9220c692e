#pragma once

#include <QMetaType>
#include <QString>

#include "KXPhrase.h"

class QByteArray;

// A phrase for the user out of the program's numbered phrase table: its
// number, an argument for "%1", a count choosing a plural form and what
// happens to the final period. Phrases travel as numbers and are turned into
// text only where they are shown, in the language of that moment.
class CPhrase
{
public:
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
    // true: a final "." is removed; false: the text ends with exactly one "."
    // (phrases with an id).
    bool withoutPeriod = true;

    CPhrase() = default;
    explicit CPhrase(int phraseID, const QString& arg = QString())
        : id(phraseID)
        , argument(arg)
    { }

    // A phrase shown as a sentence: its text ends with its period.
    static CPhrase sentence(int phraseID, const QString& arg = QString())
    {
        CPhrase phrase(phraseID, arg);
        phrase.withoutPeriod = false;
        return phrase;
    }

    bool isEmpty() const { return id == eNone; }

    // The translated text with its argument (HTML-escaped where the text is
    // rich text), the count choosing a plural form and the period as the
    // phrase asks; empty for an unknown id.
    QString toString() const;
    QString text() const { return toString(); }

    // The flat form for the login-dialog hosts: the argument as UTF-8 in the
    // caller's holder, valid while the holder lives unchanged.
    KXPhrase toKXPhrase(QByteArray& holder) const;

    // The translated text of a phrase as the table holds it, empty for an
    // unknown id.
    static QString toString(int id);
};

Q_DECLARE_METATYPE(CPhrase)
