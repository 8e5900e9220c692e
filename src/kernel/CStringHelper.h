#pragma once

#include <QFile>
#include <QMap>
#include <QObject>
#include <QString>

// Text formatting shared by the screens, the list models, the local API and
// the file-system filter. The QML screens reach the two invokable operations
// through the context property "_stringhelper"; all others are static.
class CStringHelper : public QObject
{
    Q_OBJECT

public:
    explicit CStringHelper(QObject* parent = nullptr);

    Q_INVOKABLE QString bytesToTextRepresentation(qlonglong bytes, int fieldWidth = 0, char format = 'f',
        int precision = 1, QChar fillChar = QLatin1Char(' ')) const;
    Q_INVOKABLE QString msecToTextRepresentation(qlonglong msec, int fieldWidth = 0, char format = 'f',
        int precision = 1, QChar fillChar = QLatin1Char(' ')) const;

    // The same as bytesToTextRepresentation, for callers without an object.
    static QString bytesText(qlonglong bytes, int fieldWidth = 0, char format = 'f', int precision = 1,
        QChar fillChar = QLatin1Char(' '));

    // Negative, zero or positive as s1 sorts before, with or after s2; runs of
    // digits compare by their value ("file2" before "file10").
    static int naturalCompare(const QString& s1, const QString& s2);
    static bool isPlainAscii(const QString& text);
    // "rwxr-xr-x": owner, group and other.
    static QString permissionsToString(QFile::Permissions permissions);
    static QString wildcardToRegExp(const QString& pattern);
    static QString versionNumberText(int id, int number, const QMap<int, int>& numbers);
    static QString getInitials(const QString& name);
    // What the log may show of a body from outside: its size and its first
    // bytes (control characters as '.'), never the whole of it.
    static constexpr int kLogExcerptBytes = 200;
    static QString logExcerpt(const QByteArray& body, int maxBytes = kLogExcerptBytes);
};

// The icon category of a file by its extension ("pdf", "archive", ... or "default").
QString getFileTypeCategory(const QString& fileName);
