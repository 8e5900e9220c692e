#pragma once

// A Space with real folders, database and version cache (the archiver's
// fixture) whose URL points at an in-process log-page hosting server, and the
// helpers to run its transfer tasks on a worker thread of the program's own
// kind, as the task threads run them.

#include <atomic>
#include <functional>

#include <QDataStream>
#include <QDir>
#include <QFileInfo>

#include "../sync/ArchiverTestUtil.h"
#include "CBasicThread.h"
#include "QmLogPageServer.h"
#include "SpaceTransferWorker.h"
#include "core/CNetworkState.h"
#include "db/DBTransferTypes.h"
#include "fs/CFile.h"
#include "sync/CWorkingCacheManager.h"
#include "sync/CWorkingCacheReservation.h"
#include "transfer/CLogMessage.h"
#include "transfer/CMessageBuilderTask.h"
#include "transfer/CMessageCrypter.h"
#include "transfer/CTransferOutTask.h"

// A clock whose every reading advances by a step (ms).
class SpaceTransferClock
{
public:
    qint64 now = 1000000;
    qint64 step = 0;
    qint64 operator()()
    {
        const qint64 value = now;
        now += step;
        return value;
    }
};

class SpaceTransferTest : public ArchiverTest
{
public:
    static constexpr const char* kSpacePath = "/spaces/s1";
    static constexpr const char* kUser = "7";

    void SetUp() override
    {
        ArchiverTest::SetUp();
        ASSERT_TRUE(m_Server.start());
        CSpaceRecord& r = m_Space->record();
        r.SpaceURL = spaceUrl();
        r.SpaceKeyText = QString::fromLatin1(m_Key.toBase64());
        r.LogPosition = QByteArray("0_0");
        // Made where the program makes it, before any task asks for it.
        CNetworkState::instance();
        ASSERT_NE(transferOut(), nullptr);
        ASSERT_NE(builder(), nullptr);
    }

    CTransferUrl spaceUrl() const
    {
        return CTransferUrl(m_Server.spaceUrl(QLatin1String(kSpacePath), QLatin1String(kUser)));
    }
    static QString serverPath(const QString& relative)
    {
        return QStringLiteral("%1/%2/%3").arg(QLatin1String(kSpacePath), QLatin1String(kUser), relative);
    }
    CTransferOutTask* transferOut() const
    {
        return dynamic_cast<CTransferOutTask*>(m_Space->task(CSpace::TS_TransferOut));
    }
    CMessageBuilderTask* builder() const
    {
        return dynamic_cast<CMessageBuilderTask*>(m_Space->task(CSpace::TS_MessageBuilder));
    }

    // One run of the task on a worker thread, the other function meanwhile
    // on the test's thread; the schedule it asked for.
    static CTaskQueueInfo runTask(CTask* task, const std::function<void()>& meanwhile = {})
    {
        CTaskQueueInfo asked;
        SpaceTransferWorker::run([&] { asked = runOnce(task); }, meanwhile);
        return asked;
    }

    // ---- The queues
    struct OutRow
    {
        quint32 id = 0;
        int type = 0;
        QByteArray globalID;
        QByteArray blobMD5;
    };
    QList<OutRow> outRows(const QString& table = QStringLiteral("tbl_transferout")) const
    {
        QList<OutRow> rows;
        CDBQuery q = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT ID, Type, GlobalID, BlobMD5 FROM %1 WHERE SpaceID = %2 ORDER BY ID")
                .arg(table)
                .arg(spaceID()));
        q.execute();
        while (q.next())
            rows << OutRow{q.getUInt(QStringLiteral("ID")), q.getInt(QStringLiteral("Type")),
                           q.getByteArray(QStringLiteral("GlobalID")), q.getByteArray(QStringLiteral("BlobMD5"))};
        return rows;
    }
    QList<int> outTypes(const QString& table = QStringLiteral("tbl_transferout")) const
    {
        QList<int> types;
        for (const OutRow& row : outRows(table))
            types << row.type;
        return types;
    }
    int eventOutCount() const
    {
        CDBQuery q = CDBQuery::makeCachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_eventout WHERE SpaceID = ?"));
        q.bind(0, spaceID());
        q.execute();
        return q.next() ? q.value(0).toInt() : -1;
    }
    quint32 insertTransferOut(int type, const QByteArray& globalID, const QByteArray& md5 = QByteArray(),
                              const QByteArray& event = QByteArray())
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertTransferOut(spaceID(), type, md5, globalID, event, QByteArray(), &id, nullptr,
                                               1600000000000.0));
        return id;
    }

    // An event with what every stored event needs: creator, name and time.
    static CEvent stamped(CEventType::EventType type)
    {
        CEvent event(type);
        event.setUserGlobalID(QByteArray("U0000000000000000000000000000001"));
        event.setUserName(QStringLiteral("alice"));
        event.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
        return event;
    }

    // ---- Outgoing files
    CPath outPath(const QByteArray& globalID) const
    {
        return m_Space->getTransferOutPath(QString::fromLatin1(globalID));
    }
    QStringList outgoingFiles() const
    {
        return QDir(m_Space->getTransferOutPath(QString()).toString()).entryList(QDir::Files | QDir::Hidden);
    }
    // Counts outgoing files the test made itself in the working cache, as
    // the builder counts its own. Files without a queue row may go as
    // orphans when the cache is measured: their rows come first.
    static void bookOutgoing(qint64 blobBytes, qint64 messageBytes)
    {
        TaskTestTask booker(QStringLiteral("booker"));
        CWorkingCacheReservation reservation(&booker, 0, CWorkingCacheManager::eKindTransfer);
        ASSERT_TRUE(reservation.isConfirmed());
        reservation.adjust(0, blobBytes, messageBytes);
    }
    // A queued message: its row and its file of the plain bytes under the
    // Space key.
    void queueMessage(const QByteArray& globalID, const QByteArray& plain)
    {
        insertTransferOut(DB_TRANSFEROUT_MESSAGE, globalID);
        CFile file;
        ASSERT_TRUE(CMessageCrypter(file).encryptAndWriteMessageFile(m_Key, plain, outPath(globalID)));
        bookOutgoing(0, QFileInfo(outPath(globalID).toString()).size());
    }
    // The plain bytes of a message file, empty when it does not decrypt.
    QByteArray readMessage(const QByteArray& globalID) const
    {
        CFile file;
        QByteArray plain;
        if (CMessageCrypter(file).decryptAndReadMessageFile(m_Key, outPath(globalID), plain)
            != CMessageCrypter::eMessageOk)
            return QByteArray();
        return plain;
    }
    // The events of a message's plain bytes, in order.
    static QList<CEvent> messageEvents(const QByteArray& plain)
    {
        QList<CEvent> events;
        QDataStream stream(plain);
        while (!stream.atEnd()) {
            CEvent event;
            if (!CEvent::isValidEventType(event.load(stream)))
                break;
            events << event;
        }
        return events;
    }

    // ---- The server's log
    QByteArray serverLog() const { return m_Server.readFile(serverPath(QStringLiteral("protolog/last.log"))); }
    int requestsTo(const QString& method, const QString& pathPart) const
    {
        int n = 0;
        for (const auto& request : m_Server.requests())
            if (request.method == method && request.path.contains(pathPart))
                ++n;
        return n;
    }
    void addFault(const QString& method, const QString& pathPart, QmLogPageServer::EFaultKind kind, int count,
                  int errorCode = 0, quint32 flags = 0, int status = 200)
    {
        QmLogPageServer::Fault fault;
        fault.method = method;
        fault.pathPart = pathPart;
        fault.kind = kind;
        fault.count = count;
        fault.errorCode = errorCode;
        fault.flags = flags;
        fault.status = status;
        m_Server.addFault(fault);
    }

    QByteArray m_Key = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    QmLogPageServer m_Server;
};
