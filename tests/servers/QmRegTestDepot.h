#pragma once

#include <QByteArray>
#include <QString>

#include "core/CGlobalIDGenerator.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CUserDataCrypter.h"

// The access data of a user's own cloud server as the registration server
// keeps them in the user's repository entry: under the user's own key (the
// master key alone marks a company's server). Empty when not written.
inline QByteArray qmRegTestUserDepot(const QString& userName, const QString& hostUrl, const QString& repositoryName)
{
    CEncryptedXMLWriter writer;
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("document"));
    writer.writeTextElement(QStringLiteral("RepositoryName"), repositoryName);
    writer.writeTextElement(
        QStringLiteral("globalDepotID"), QString::fromLatin1(CGlobalIDGenerator::instance()->generate()));
    writer.writeTextElement(QStringLiteral("HostUrl"), hostUrl);
    writer.writeTextElement(QStringLiteral("logPageSize"), QStringLiteral("1000"));
    writer.writeEndElement();
    writer.writeEndDocument();
    CUserDataCrypter crypter(userName);
    QByteArray data;
    return writer.writeEncrypted(&data, &crypter) ? data : QByteArray();
}
