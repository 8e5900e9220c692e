#pragma once

#include <QString>

// The flat form of a phrase (see CPhrase) for the exported login-dialog
// interface: plain values only, the argument as a UTF-8 C string that the
// phrase does not own. A receiver copies what it keeps.
struct KXPhrase
{
    int id = 0;
    const char* argument = nullptr;
    int number = 0;
    bool withoutPeriod = false;

    bool isEmpty() const { return id == 0; }
    // The same text as the phrase it was made from.
    QString toString() const;
};
