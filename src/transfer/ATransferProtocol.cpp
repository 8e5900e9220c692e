#include "transfer/ATransferProtocol.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <limits>
#include <mutex>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "fs/CFile.h"
#include "transfer/CMessageCrypter.h"

namespace {

// Folders that hold Space data are the user's alone.
bool makePrivateFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

ATransferProtocol::ATransferProtocol()
    : QObject(nullptr)
{
    static std::once_flag once;
    std::call_once(once, [] { ATransfer::registerMetaTypes(); });
}

ATransferProtocol::~ATransferProtocol() = default;

void ATransferProtocol::setUrl(const CTransferUrl& url)
{
    if (url != m_Url)
        m_Url = url;
}

qint64 ATransferProtocol::spreadByDeviceId(qint64 interval, const QByteArray& deviceID)
{
    KX_ASSERT(!deviceID.isEmpty());
    if (deviceID.isEmpty())
        return 0;
    qint64 sum = 0;
    for (char c : deviceID)
        sum += qint8(c);
    const qint64 percentage = qint64(quint64(sum) % 41u) - 20;
    const double spread = double(interval) + double(interval) * double(percentage) * 0.01;
    // A server's threshold may be any 64-bit number: a spread beyond the range
    // stays at its end instead of overflowing the conversion.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (spread >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (spread <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(spread);
}

QTemporaryFile* ATransferProtocol::createTempFile()
{
    const QString folder = settings()->getTransferInTempPath().toString();
    if (!QDir(folder).exists()) {
        const bool ok = makePrivateFolder(folder);
        KX_ASSERT(ok);
        if (!ok)
            return nullptr;
    }
    return new QTemporaryFile(folder + QStringLiteral("/kx2_protocol_temp.XXXXXX"));
}

void ATransferProtocol::resetTempFolder()
{
    const QString folder = settings()->getTransferInTempPath().toString();
    QDir dir(folder);
    bool ok = true;
    if (dir.exists()) {
        const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            // A link is removed itself, never what it points to.
            if (entry.isDir() && !entry.isSymLink())
                ok = QDir(entry.filePath()).removeRecursively() && ok;
            else
                ok = QFile::remove(entry.filePath()) && ok;
        }
    } else {
        ok = makePrivateFolder(folder);
    }
    KX_ASSERT(ok);
}

CFile* ATransferProtocol::createNewFileForReading(const CPath& from)
{
    KX_ASSERT(!from.isEmpty());
    if (from.isEmpty())
        return nullptr;
    if (!CFile::exists(from)) {
        LOG_CRITICAL << "Src does not exists" << from.toString();
        KX_ASSERT(false);
        return nullptr;
    }
    auto* file = new CFile(from);
    if (!file->open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "Could not open " << from.toString() << file->QFile::errorString();
        delete file;
        KX_ASSERT(false);
        return nullptr;
    }
    return file;
}

CFile* ATransferProtocol::createNewFileForWriting(const CPath& to)
{
    KX_ASSERT(!to.isEmpty());
    if (to.isEmpty())
        return nullptr;
    const CPath parent = to.parent();
    if (!CFile::exists(parent) && !CFile::makePath(parent)) {
        LOG_CRITICAL << "Could not create" << to.toString() << ".parent()";
        KX_ASSERT(false);
        return nullptr;
    }
    auto* file = new CFile(to);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LOG_CRITICAL << "Could not open" << to.toString() << file->QFile::errorString();
        delete file;
        KX_ASSERT(false);
        return nullptr;
    }
    return file;
}

int ATransferProtocol::insertMessageUpdateLogPosition(const QString& logPos, QByteArray& messageID)
{
    QString current = logPos;
    for (;;) {
        QString nextLogPos;
        QByteArray message;
        messageID.clear();
        const int code = deserializeNextMessage(current, messageID, nextLogPos, message);
        if (code != 0)
            return code;
        if (!m_Space)
            continue;
        if (nextLogPos.isEmpty()) {
            KX_ASSERT(!nextLogPos.isEmpty());
            continue;
        }
        if (!messageID.isEmpty())
            m_MessageReceived = true;
        QBuffer device(&message);
        device.open(QIODevice::ReadOnly);
        const bool ok = CMessageCrypter::decryptAndProcessMessage(&device, messageID, current, m_Space,
            m_InType == 1, m_InType, nextLogPos, [] { return true; });
        if (!ok) {
            // Nothing may pass a message that a later poll can still read:
            // the other members' changes in it would be lost for good.
            LOG_CRITICAL << "failed to insert Message" << messageID << current << nextLogPos;
            return kMessageFailed;
        }
        m_Space->setLogPositionOfKind(m_InType, nextLogPos, false);
    }
}
