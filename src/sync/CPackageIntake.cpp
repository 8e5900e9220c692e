/*
 * Takes a blob in pieces of any size, collects its header across writes, then passes the remaining
 * bytes to a decrypter that writes into a temporary file. Each open() resets the state to
 * eReceiving; the first failure moves it to another state through failWith(), after which writes
 * are counted and dropped. finish() must follow the last write, since only then are the end of the
 * blob and the flush checked.
 */
#include "sync/CPackageIntake.h"

#include <cstring>

#include <QtEndian>

#include "cryptography/CAESCrypter.h"
#include "sync/CTempTargetFile.h"
#include "sync/CVersionCache.h"

CPackageIntake::CPackageIntake(const QByteArray& packageID, const QByteArray& key, const CPath& target)
    : m_PackageID(packageID)
    , m_Key(key)
    , m_Target(target)
{ }

CPackageIntake::~CPackageIntake() = default;

bool CPackageIntake::open(OpenMode mode)
{
    // Unbuffered mode hands each write to writeData() at once.
    if ((mode & ReadOnly) || !QIODevice::open(mode | Unbuffered))
        return false;
    // The decrypter goes before the output, because it was given a pointer to the output's device.
    m_Crypter.reset();
    m_Output.reset();
    m_HeaderLength = 0;
    m_Decrypting = false;
    m_Received = 0;
    m_State = State::eReceiving;
    m_Why.clear();
    if (m_Target.isEmpty()) {
        // A failed start still returns true: the download runs as usual and finish() reports the
        // failure.
        failWith(State::eDiscard, QStringLiteral("no place for the package"));
        return true;
    }
    m_Output = std::make_unique<CTempTargetFile>(m_Target);
    if (!m_Output->open())
        failWith(State::eWriteFailed, m_Output->errorString());
    return true;
}

qint64 CPackageIntake::readData(char* data, qint64 maxLength)
{
    Q_UNUSED(data);
    Q_UNUSED(maxLength);
    return -1;
}

qint64 CPackageIntake::writeData(const char* data, qint64 length)
{
    // The rest of an unusable answer is taken and dropped: the download ends
    // as it would, and finish() reports the blob.
    m_Received += length;
    if (m_State != State::eReceiving)
        return length;
    const char* at = data;
    qint64 left = length;
    // Both arguments advance past the header bytes, so of a first write of 10 bytes with an old
    // version word, 4 go to the header and 6 to the decrypter.
    if (!m_Decrypting && !takeHeader(at, left))
        return length;
    if (left > 0 && m_Decrypting && !m_Crypter->decryptPiece(at, left))
        decryptFailed();
    return length;
}

bool CPackageIntake::takeHeader(const char*& data, qint64& length)
{
    // The header is 4 bytes for versions 0 and 1, and 8 for later ones. If a later version's blob
    // comes as 3 and then 5 bytes, the second call takes 1 byte to complete the version word, and
    // the nested call takes the other 4 as the check word.
    const int wanted = m_HeaderLength < 4 ? 4 : 8;
    const int take = int(qMin<qint64>(length, wanted - m_HeaderLength));
    std::memcpy(m_Header + m_HeaderLength, data, size_t(take));
    m_HeaderLength += take;
    data += take;
    length -= take;
    if (m_HeaderLength < 4)
        return true;
    const quint32 versionWord = qFromLittleEndian<quint32>(m_Header);
    const quint32 version = CVersionCache::blobVersion(versionWord);
    if (version >= 4096)
        return failWith(State::eDiscard, QStringLiteral("invalid version %1").arg(version));
    if (version >= 2) {
        // With no bytes left this returns true and the next write continues the header; otherwise
        // the nested call takes the check word.
        if (m_HeaderLength < 8)
            return length <= 0 || takeHeader(data, length);
        const quint32 checkWord = qFromLittleEndian<quint32>(m_Header + 4);
        // A newer format is recognised only when the check word, XORed with the constant, gives
        // the raw version word. Anything else counts as damage.
        if ((checkWord ^ CVersionCache::kBlobCheckXor) == versionWord)
            return failWith(State::eUpgrade, QStringLiteral("version %1 needs a newer client").arg(version));
        return failWith(State::eDiscard, QStringLiteral("invalid header"));
    }
    m_Crypter = std::make_unique<CAESCrypter>();
    m_Crypter->beginDecrypt(m_Key, &m_Output->device());
    m_Decrypting = true;
    return true;
}

bool CPackageIntake::finish()
{
    if (m_State != State::eReceiving)
        return false;
    if (!m_Decrypting) {
        // Cut short within the header: a newer version's blob needs its
        // check word to be told apart from a damaged one.
        return failWith(State::eDiscard, QStringLiteral("the blob ends within its header"));
    }
    // Ending the decryption comes before the flush, so that whatever it still writes is flushed
    // too.
    if (!m_Crypter->endDecrypt())
        return decryptFailed();
    if (!m_Output->device().flush())
        return failWith(State::eWriteFailed, m_Output->device().errorString());
    return true;
}

bool CPackageIntake::decryptFailed()
{
    // The file is asked first, since a failed write also makes the decryption fail: a full disk
    // must end as eWriteFailed, not as a bad blob.
    if (m_Output->device().error() != QFileDevice::NoError)
        return failWith(State::eWriteFailed, m_Output->device().errorString());
    return failWith(State::eDiscard, m_Crypter->errorString());
}

bool CPackageIntake::failWith(State state, const QString& why)
{
    m_State = state;
    // The text is copied before the decrypter it may come from is destroyed. The output stays, so
    // output() can still be called.
    m_Why = why;
    m_Crypter.reset();
    m_Decrypting = false;
    return false;
}
