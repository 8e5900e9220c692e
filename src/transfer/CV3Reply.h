#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "misc/ATransfer.h"
#include "misc/CHttpStatus.h"

// The records a command-protocol reply is read into: every key optional, a
// value counts only once its key was found and read. The parsers only read
// and type-check; authenticating and applying a reply is CV3ReplyHandler's.

// Typed reads of one key of a JSON object. An absent or null value fails;
// a value whose type converts is taken, even a non-numeric text read as an
// integer (0).
class CVariantHelper
{
public:
    static qint64 getInt64(const QVariantMap& map, const QString& key, bool* ok);
    static QString getString(const QVariantMap& map, const QString& key, bool* ok);
};

template <typename T> struct CV3Optional
{
    bool present = false;
    T value {};

    void set(const T& newValue)
    {
        value = newValue;
        present = true;
    }
    explicit operator bool() const { return present; }
};

struct CNothingAdditionally
{
};

struct CGetLocReply
{
    QString loc;
    bool fill(const QVariantMap& map);
};

struct CGetLogReply
{
    qint64 rlen = 0;
    QString npos;
    bool fill(const QVariantMap& map);
};

struct CGetLenReply
{
    qint64 flen = 0;
    bool fill(const QVariantMap& map);
};

// The reply about one Space, or one entry of a reply about several.
template <typename T> struct COneSpaceReply
{
    CV3Optional<QString> auth;
    CV3Optional<qint64> dlen;
    CV3Optional<QString> bmd5;
    CV3Optional<QString> spid;
    CV3Optional<T> additional;
    CV3Optional<qint64> ts;
    ATransfer result;

    bool parse(const QVariant& value, const CHttpStatus& status);

    // The same reply without its command data (marked present).
    COneSpaceReply<CNothingAdditionally> withoutAdditional() const
    {
        COneSpaceReply<CNothingAdditionally> other;
        other.auth = auth;
        other.dlen = dlen;
        other.bmd5 = bmd5;
        other.spid = spid;
        other.additional.set(CNothingAdditionally());
        other.ts = ts;
        other.result = result;
        return other;
    }
};

// The reply about several Spaces at once: an entry per Space in "slist".
template <typename T> struct CSpacesReply
{
    CV3Optional<QString> auth;
    CV3Optional<qint64> dlen;
    CV3Optional<QString> bmd5;
    QList<COneSpaceReply<T>> slist;
    ATransfer result;
    CV3Optional<qint64> ts;

    bool parse(const QVariant& value, const CHttpStatus& status);
};

extern template struct COneSpaceReply<CNothingAdditionally>;
extern template struct COneSpaceReply<CGetLocReply>;
extern template struct COneSpaceReply<CGetLogReply>;
extern template struct COneSpaceReply<CGetLenReply>;
extern template struct CSpacesReply<CGetLogReply>;
