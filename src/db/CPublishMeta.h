#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// The meta data of a published version that an event may change: its expiry
// time and its flags, each only when given (bit 0 of the given-mask: the
// expiry time, bit 1: the flags). Passed with the publication signals.
class CPublishMeta
{
public:
    enum Given { eExpiryTimeGiven = 0x1, eFlagsGiven = 0x2 };

    CPublishMeta() = default;

    QDateTime expiryTime() const { return m_ExpiryTime; }
    uint flags() const { return m_Flags; }
    uint givenMask() const { return m_GivenMask; }

    void setExpiryTime(const QDateTime& time);
    void setFlags(uint flags);

    bool operator==(const CPublishMeta& other) const;

private:
    QDateTime m_ExpiryTime;
    uint m_Flags = 0;
    uint m_GivenMask = 0;
};

// The same with the public name under which the version is published.
class CPublishNameMeta : public CPublishMeta
{
public:
    CPublishNameMeta() = default;
    explicit CPublishNameMeta(const QString& name);

    QString name() const { return m_Name; }

private:
    QString m_Name;
};

Q_DECLARE_METATYPE(CPublishMeta)
Q_DECLARE_METATYPE(CPublishNameMeta)
