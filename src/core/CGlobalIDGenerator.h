#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>

// Makes the global identifiers that tell Spaces, servers, packages, snapshots,
// messages and records apart across devices: 32 characters of base-32 text
// over 20 bytes (a random word, the registration's device number, the time in
// microseconds and a counter), carried as Latin-1 bytes.
class CGlobalIDGenerator
{
public:
    static CGlobalIDGenerator* instance();

    virtual ~CGlobalIDGenerator();

    // A new identifier; empty bytes only when the text comes out malformed.
    QByteArray generate();

    static QByteArray uintToBytes(quint32 value);
    // Every 5 bytes become 8 characters of the alphabet
    // 0123456789ABCDEFGHXJKYMNZPQRSTUV, most significant bits first.
    static QString toBase32(const QByteArray& bits);
    // Whether the text is a global identifier as generate() makes them:
    // exactly 32 characters of that alphabet.
    static bool isGlobalIDText(const QString& text);

private:
    CGlobalIDGenerator();

    QMutex m_Mutex; // serialises generate() and guards m_Counter
    quint32 m_Counter = 0;
};
