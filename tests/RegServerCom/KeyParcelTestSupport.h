#pragma once

// Key parcels as another device of the user stores them on the registration
// server: the "Space" element of a Space key and the parcel that carries it,
// and the user's key pair in the process's key store.

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

#include "RegServerCom/CParcel.h"
#include "RegTestSupport.h"

// The "Space" element another device writes into a key parcel.
inline QByteArray regTestSpaceXml(const QString& globalID, const QString& name, const QString& url, int logPageSize)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartElement(QStringLiteral("Space"));
    writer.writeTextElement(QStringLiteral("GlobalSpaceID"), globalID);
    writer.writeTextElement(QStringLiteral("SpaceName"), name);
    writer.writeTextElement(QStringLiteral("OriginalName"), name);
    writer.writeTextElement(QStringLiteral("SpaceURL"), url);
    writer.writeTextElement(QStringLiteral("SpaceKey"),
                            QString::fromLatin1(QByteArray("0123456789abcdef0123456789abcdef").toBase64()));
    writer.writeTextElement(QStringLiteral("LogPageSize"), QString::number(logPageSize));
    writer.writeTextElement(QStringLiteral("CreatorUserName"), QStringLiteral("alice"));
    writer.writeTextElement(QStringLiteral("CreatorRegServer"), QStringLiteral("RegOne"));
    writer.writeTextElement(QStringLiteral("SpaceRights"), QStringLiteral("4095"));
    writer.writeTextElement(QStringLiteral("SpacePath"), QStringLiteral("/etc"));
    writer.writeEndElement();
    return bytes;
}

inline CParcel regTestFoundSpaceParcel(const QString& globalID, const QByteArray& content)
{
    CParcel parcel;
    parcel.setFound(true);
    parcel.setType(QLatin1String(CParcel::kSpaceKey));
    parcel.setStatus(QStringLiteral("1"));
    parcel.setGlobalID(globalID);
    parcel.setContent(content);
    return parcel;
}

// A key pair of the user in the key store, made once per process; its owner.
inline QString regTestOwnerKey(const QString& owner = QStringLiteral("owner"))
{
    const QString name = owner + QStringLiteral("::RegOne");
    if (!regTestHasKey(name)) {
        EXPECT_TRUE(XRGMStore().createKey(name.toUtf8().constData()));
    }
    return owner;
}
