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
#include "db/CDBAPI.h"
#include "db/DBTransferTypes.h"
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

// The IDs of the messages a Space's log reader applied last, of each log,
// with where they stood. A writer that could not learn whether its append was
// stored reads the log's tail before sending it again, but a record may still
// stand twice (a tail grown by more than it reads): a copy further on than
// the one applied is passed over. A log read again from an earlier place (a
// Space recovered, a block asked for before another reader moved on) is read
// as it was before: what was kept of it is forgotten.
class CAppliedMessages
{
public:
    static constexpr int kKept = 1024;

    bool appliedBefore(quint32 spaceID, int kind, const QByteArray& id, qint64 position)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto it = m_Logs.constFind(qMakePair(spaceID, kind));
        if (it == m_Logs.constEnd())
            return false;
        const auto found = it->ids.constFind(id);
        return found != it->ids.constEnd() && found.value() < position;
    }
    void readingFrom(quint32 spaceID, int kind, qint64 position)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto it = m_Logs.find(qMakePair(spaceID, kind));
        if (it != m_Logs.end() && position < it->end)
            m_Logs.erase(it);
    }
    void add(quint32 spaceID, int kind, const QByteArray& id, qint64 position, qint64 end)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Log& log = m_Logs[qMakePair(spaceID, kind)];
        log.end = qMax(log.end, end);
        if (log.ids.contains(id)) {
            log.ids.insert(id, position);
            return;
        }
        log.ids.insert(id, position);
        log.order.append(id);
        if (log.order.size() > kKept)
            log.ids.remove(log.order.takeFirst());
    }

private:
    struct Log
    {
        QHash<QByteArray, qint64> ids; // where each was applied
        QList<QByteArray> order;
        qint64 end = 0; // just after the furthest record read
    };
    std::mutex m_Mutex;
    QHash<QPair<quint32, int>, Log> m_Logs;
};

CAppliedMessages& appliedMessages()
{
    static CAppliedMessages applied;
    return applied;
}

// Passes over a record whose message was applied already: the log goes on
// after it, on the disk as in memory.
bool passOverApplied(CSpace& space, int kind, const QString& nextLogPos)
{
    CDBAPI api;
    if (!api.setSpaceLogPosition(space.getSpaceID(), nextLogPos, kind))
        return false;
    if (kind == DB_TRANSFERIN_MESSAGE && !api.setSpaceLastReadLogPosition(space.getSpaceID(), nextLogPos))
        return false;
    space.setLogPositionOfKind(kind, nextLogPos, false);
    return true;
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
    if (m_Space) {
        const CLogPosPtr start = createLogPos(logPos, 0);
        appliedMessages().readingFrom(m_Space->getSpaceID(), m_InType, start ? start->toNumber() : 0);
    }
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
        const quint32 spaceID = m_Space->getSpaceID();
        const CLogPosPtr at = createLogPos(current, 0);
        const qint64 position = at ? at->toNumber() : -1;
        if (!messageID.isEmpty() && position >= 0 && appliedMessages().appliedBefore(spaceID, m_InType, messageID, position)) {
            LOG_WARNING << "message" << messageID << "applied before stands again at" << current << "and is passed over";
            if (!passOverApplied(*m_Space, m_InType, nextLogPos))
                return kMessageFailed;
            current = nextLogPos;
            continue;
        }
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
        if (!messageID.isEmpty() && position >= 0) {
            const CLogPosPtr next = createLogPos(nextLogPos, 0);
            appliedMessages().add(spaceID, m_InType, messageID, position, next ? next->toNumber() : position);
        }
        m_Space->setLogPositionOfKind(m_InType, nextLogPos, false);
    }
}
