#include "CIniFile.h"

#include <QFile>
#include <QTextCodec>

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

namespace {

bool iniFileHasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Why an entry cannot be written so that parsing gives it back; null when it can.
const char* iniFileUnwritableReason(const QString& group, const QString& key, const QString& value)
{
    if (iniFileHasLineBreak(group) || iniFileHasLineBreak(key) || iniFileHasLineBreak(value))
        return "line break";
    if (group.contains(QLatin1Char(']')))
        return "']' in the group name";
    if (key.contains(QLatin1Char('=')))
        return "'=' in the key";
    const QString trimmedKey = key.trimmed();
    if (trimmedKey.startsWith(QLatin1Char('[')) || trimmedKey.startsWith(QLatin1Char('#')))
        return "key reads as a header or comment";
    // The reader trims lines, keys and values.
    if (trimmedKey != key || value.trimmed() != value)
        return "blanks at the start or end";
    for (const QString* text : {&group, &key, &value}) {
        if (QString::fromUtf8(text->toUtf8()) != *text)
            return "not valid Unicode";
    }
    return nullptr;
}

bool iniFileIsUtf8(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

void iniFileAppendEntry(QByteArray& out, const QString& key, const QString& value)
{
    out.append(key.toUtf8()).append('=').append(value.toUtf8()).append("\r\n");
}

} // namespace

bool CIniFile::isCompleteText(const QByteArray& bytes) const
{
    if (bytes.isEmpty())
        return false;
    QByteArray text = bytes;
    // The encrypted form carries its own check bytes: any cut or damage fails.
    if (m_Encrypted) {
        if (!CStaticMasterCrypter().decrypt(bytes, text))
            return false;
        if (!m_Signed)
            return true;
    }
    if (m_Signed) {
        const int status = CSignature::verifySignedData(text, CSignature::publicKeyPath());
        return status == eSignatureValid;
    }
    // Every line getBytes writes ends with CR LF, and the text is UTF-8: a
    // file cut in the middle of a line or of a character is not whole.
    return text.endsWith('\n') && iniFileIsUtf8(text);
}

void CIniFile::recoverTemporaryFile()
{
    // With the file still there the temporary file may be incomplete and
    // goes. Without it, the temporary file replaces it only when it is
    // complete: a writer that died before finishing must not leave a cut
    // text in the file's place.
    const CPath tmpPath = CPath(m_Path).appendToName(QStringLiteral("-tmp"));
    if (!QFile::exists(tmpPath.toString()))
        return;
    bool promote = !QFile::exists(m_Path.toString());
    if (promote) {
        QFile tmp(tmpPath.toString());
        promote = tmp.open(QIODevice::ReadOnly) && isCompleteText(tmp.readAll());
        if (!promote) {
            LOG_WARNING << "Discarding the incomplete temporary file" << tmpPath.toString();
        }
    }
    QFile tmpFile(tmpPath.toString());
    if (promote) {
        if (!tmpFile.rename(m_Path.toString()))
            LOG_WARNING << "Failed to rename" << tmpPath.toString() << tmpFile.errorString();
    } else if (!tmpFile.remove()) {
        LOG_WARNING << "Failed to remove" << tmpPath.toString() << tmpFile.errorString();
    }
}

bool CIniFile::read()
{
    recoverTemporaryFile();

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
        // A lone CR ends a line as LF and CR LF do, so no value read here
        // holds a line break that the writer could not write back.
        int end = start;
        while (end < size && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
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
        m_Values.insert(EntryName(group, key), value);
    }
}

QByteArray CIniFile::getBytes() const
{
    // Keys outside any group come first, before every header: after a
    // header they would be read back into that group, and groups such as
    // "!backup" sort before them in the map.
    QByteArray out;
    for (auto it = m_Values.constBegin(); it != m_Values.constEnd(); ++it) {
        if (it.key().first.isEmpty())
            iniFileAppendEntry(out, it.key().second, it.value());
    }
    QString previousGroup;
    for (auto it = m_Values.constBegin(); it != m_Values.constEnd(); ++it) {
        const QString& group = it.key().first;
        if (group.isEmpty())
            continue;
        if (group != previousGroup) {
            if (!out.isEmpty())
                out.append("\r\n");
            out.append('[').append(group.toUtf8()).append("]\r\n");
            previousGroup = group;
        }
        iniFileAppendEntry(out, it.key().second, it.value());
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

CIniFile::EntryName CIniFile::mapKey(const QString& key) const
{
    const int slash = key.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return EntryName(m_CurrentGroup, key);
    return EntryName(key.left(slash), key.mid(slash + 1));
}

QString CIniFile::value(const QString& key, const QString& defaultValue) const
{
    return m_Values.value(mapKey(key), defaultValue);
}

bool CIniFile::setValue(const QString& key, const QString& value)
{
    const EntryName full = mapKey(key);
    const char* reason = iniFileUnwritableReason(full.first, full.second, value);
    if (reason) {
        LOG_WARNING
            << QStringLiteral("Refusing an entry that the INI text cannot hold (%1):").arg(QLatin1String(reason))
            << QString(full.first + QLatin1Char('/') + full.second).left(64) << "in" << m_Path.toString();
        return false;
    }
    m_Values.insert(full, value);
    return true;
}

void CIniFile::remove(const QString& key)
{
    m_Values.remove(mapKey(key));
}

QStringList CIniFile::childGroups() const
{
    QStringList groups;
    for (auto it = m_Values.constBegin(); it != m_Values.constEnd(); ++it) {
        const QString& group = it.key().first;
        if (groups.isEmpty() || groups.last() != group)
            groups.append(group);
    }
    return groups;
}

CIniEntryList CIniFile::childKeys(const QString& group) const
{
    CIniEntryList entries;
    for (auto it = m_Values.constBegin(); it != m_Values.constEnd(); ++it) {
        const QString& entryGroup = it.key().first;
        if (!group.isNull() && entryGroup != group)
            continue;
        entries.append(CIniEntry(entryGroup, it.key().second, it.value()));
    }
    return entries;
}
