#pragma once

// Backup files written the way another installation of a user writes them.

#include <QList>
#include <QString>

#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CUserDataCrypter.h"

struct BackupSpace
{
    const char* globalId;
    const char* name;
    QString path;
};

// A backup file as another installation of the user wrote it.
inline bool backupWriteFile(const QString& path, const QString& userName, const QList<BackupSpace>& spaces)
{
    CUserDataCrypter crypter(userName);
    CEncryptedXMLWriter writer(&crypter);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("document"));
    writer.writeStartElement(QStringLiteral("ServerList"));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("SpaceList"));
    for (const BackupSpace& space : spaces) {
        writer.writeStartElement(QStringLiteral("Space"));
        writer.writeTextElement(QStringLiteral("GlobalSpaceID"), QString::fromLatin1(space.globalId));
        writer.writeTextElement(QStringLiteral("SpaceName"), QString::fromUtf8(space.name));
        writer.writeTextElement(QStringLiteral("OriginalName"), QString::fromUtf8(space.name));
        writer.writeTextElement(QStringLiteral("SpaceURL"), QStringLiteral("https://host.example/space/1"));
        writer.writeTextElement(QStringLiteral("SpaceKey"), QStringLiteral("secret-key"));
        writer.writeTextElement(QStringLiteral("LogPageSize"), QStringLiteral("2000"));
        writer.writeTextElement(QStringLiteral("SpacePath"), space.path);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("UserList"));
    writer.writeStartElement(QStringLiteral("User"));
    writer.writeTextElement(QStringLiteral("UserName"), QStringLiteral("bob"));
    writer.writeTextElement(QStringLiteral("RegServerName"), QStringLiteral("RegOne"));
    writer.writeTextElement(QStringLiteral("UserEmail"), QStringLiteral("bob@example.org"));
    writer.writeTextElement(QStringLiteral("AddressFlags"), QStringLiteral("5"));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return writer.writeFileEncrypted(CPath(path), &crypter);
}

