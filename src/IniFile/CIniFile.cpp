#include "CIniFile.h"

#include <QFile>

#include "CGlobal.h"
#include "cryptography/CSAESWrapper.h"
#include "cryptography/CSignature.h"
#include "cryptography/CStaticMasterCrypter.h"

CIniFile::CIniFile(bool readNow, const CPath& path, bool encrypted, bool isSigned)
    : m_Path(path)
    , m_Encrypted(encrypted)
    , m_Signed(isSigned)
{
    if (readNow)
        read();
}

CIniFile::CIniFile(const QByteArray& content, const CPath& path, bool encrypted, bool isSigned)
    : m_Path(path)
    , m_Encrypted(encrypted)
    , m_Signed(isSigned)
{
    parse(content);
}

CIniFile::~CIniFile() = default;

bool CIniFile::read()
{
    // A replacement that was interrupted: with the file still there the
    // temporary file may be incomplete and goes; without it, the temporary
    // file was finished and only the rename is missing.
    const CPath tmpPath = CPath(m_Path).appendToName(QStringLiteral("-tmp"));
    if (QFile::exists(tmpPath.toString())) {
        QFile tmpFile(tmpPath.toString());
        if (QFile::exists(m_Path.toString())) {
            if (!tmpFile.remove())
                LOG_WARNING << "Failed to remove" << tmpPath.toString() << tmpFile.errorString();
        } else if (!tmpFile.rename(m_Path.toString())) {
            LOG_WARNING << "Failed to rename" << tmpPath.toString() << tmpFile.errorString();
        }
    }

    if (!QFile::exists(m_Path.toString()))
        return false;
    QFile file(m_Path.toString());
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "Failed to open" << m_Path.toString();
        return false;
    }
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        LOG_WARNING << "Failed to read (or is empty)" << m_Path.toString();
        return false;
    }
    file.close();

    if (m_Encrypted) {
        QByteArray plain;
        if (CStaticMasterCrypter().decrypt(bytes, plain))
            bytes = plain;
        else
            LOG_WARNING << "Failed to decrypt (reading as plain text)" << m_Path.toString();
    }
    parse(bytes);
    return true;
}

void CIniFile::parse(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (m_Signed) {
        // The status is only recorded; whether an unverified text may be used
        // is the caller's decision.
        m_SignatureStatus = CSignature::verifySignedData(bytes, CSignature::publicKeyPath());
        data = CSignature::splitDataFromSignature(bytes).first;
    }

    const QString text = QString::fromUtf8(data);
    m_Values.clear();
    QString group;
    int start = 0;
    const int size = text.size();
    while (start < size) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = size;
        const QString line = text.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            group = close < 0 ? line.mid(1) : line.mid(1, close - 1);
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? line : line.left(equals).trimmed();
        const QString value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        m_Values.insert(group + QLatin1Char('/') + key, value);
    }
}

QByteArray CIniFile::getBytes() const
{
    QByteArray out;
    QString previousGroup;
    bool first = true;
    for (auto it = m_Values.constBegin(); it != m_Values.constEnd(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        const QString group = it.key().left(slash);
        const QString key = it.key().mid(slash + 1);
        if (first || group != previousGroup) {
            if (!first)
                out.append("\r\n");
            if (!group.isEmpty())
                out.append('[').append(group.toUtf8()).append("]\r\n");
            previousGroup = group;
            first = false;
        }
        out.append(key.toUtf8()).append('=').append(it.value().toUtf8()).append("\r\n");
    }

    if (!m_Encrypted)
        return out;
    QByteArray encrypted;
    if (!CSAESWrapper::encryptWithKey(2, out, CStaticMasterCrypter().getKey(false), encrypted)) {
        LOG_CRITICAL << "Failed to encrypt" << m_Path.toString();
        return QByteArray();
    }
    return encrypted;
}

QString CIniFile::mapKey(const QString& key) const
{
    return key.contains(QLatin1Char('/')) ? key : m_CurrentGroup + QLatin1Char('/') + key;
}

QString CIniFile::value(const QString& key, const QString& defaultValue) const
{
    return m_Values.value(mapKey(key), defaultValue);
}

void CIniFile::setValue(const QString& key, const QString& value)
{
    m_Values.insert(mapKey(key), value);
}

void CIniFile::remove(const QString& key)
{
    m_Values.remove(mapKey(key));
}

QStringList CIniFile::childGroups() const
{
    QStringList groups;
    for (auto it = m_Values.constBegin(); it != m_Values.constEnd(); ++it) {
        const QString group = it.key().left(it.key().indexOf(QLatin1Char('/')));
        if (groups.isEmpty() || groups.last() != group)
            groups.append(group);
    }
    return groups;
}

CIniEntryList CIniFile::childKeys(const QString& group) const
{
    CIniEntryList entries;
    for (auto it = m_Values.constBegin(); it != m_Values.constEnd(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        const QString entryGroup = it.key().left(slash);
        if (!group.isNull() && entryGroup != group)
            continue;
        entries.append(CIniEntry(entryGroup, it.key().mid(slash + 1), it.value()));
    }
    return entries;
}
