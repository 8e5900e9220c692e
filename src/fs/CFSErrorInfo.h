#pragma once

#include <QString>

// Keeps the system error code of the last failure an object of the
// file-system layer captured, so that a caller can show the reason later.
class CFSErrorInfo
{
public:
    CFSErrorInfo() = default;
    virtual ~CFSErrorInfo();

    // Takes the calling thread's errno, keeps it and returns its text.
    QString lastErrorString();
    // Like lastErrorString, but when no system error was left (errno 0, as after
    // a failure that Qt detected itself) keeps 0 and returns fallbackText.
    QString lastErrorString(const QString& fallbackText);
    // The text of the kept code.
    QString errorString() const;
    int lastError() const { return m_LastError; }

    // The text of the calling thread's errno, without keeping it.
    static QString systemErrorString();
    static QString systemErrorString(const QString& fallbackText);

private:
    int m_LastError = 0;
};
