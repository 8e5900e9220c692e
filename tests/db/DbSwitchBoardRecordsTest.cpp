// The hub's notices that carry file and version records (and paths): a
// producer on a worker thread connects by signature, the records cross into
// the GUI thread as queued copies.
#include <QCoreApplication>
#include <QMetaType>
#include <QThread>

#include <gtest/gtest.h>

#include "CPath.h"
#include "CSwitchBoard.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "db/CPublishMeta.h"

class RecordProducerOfSwitchBoardTest : public QObject
{
    Q_OBJECT

public:
    // Connected by signature, as producers of other layers do.
    bool connectToHub()
    {
        bool ok = true;
        for (const char* signal :
             {SIGNAL(fileEntryChanged(CDBFile)), SIGNAL(versionEntryChanged(CDBVersion)),
              SIGNAL(newFileVersionAvailable(CDBFile, CDBVersion)), SIGNAL(newFileVersionReceived(CDBFile, CDBVersion)),
              SIGNAL(fileUnpurged(CDBFile, CPath)), SIGNAL(filePurged(CDBFile, CPath))})
            ok = connect(this, signal, CSwitchBoard::instance(), signal, Qt::QueuedConnection) && ok;
        return ok;
    }

signals:
    void fileEntryChanged(CDBFile entry);
    void versionEntryChanged(CDBVersion entry);
    void newFileVersionAvailable(CDBFile file, CDBVersion version);
    void newFileVersionReceived(CDBFile file, CDBVersion version);
    void fileUnpurged(CDBFile entry, CPath fileSystemPathAndName);
    void filePurged(CDBFile entry, CPath fileSystemPathAndName);
};

TEST(SwitchBoardRecords, TypesAreKnownByName)
{
    for (const char* name : {"CDBFile", "CDBVersion", "CPath"})
        EXPECT_NE(0, QMetaType::type(name)) << name;
    const QMetaObject& hub = CSwitchBoard::staticMetaObject;
    for (const char* signature :
         {"fileEntryChanged(CDBFile)", "versionEntryChanged(CDBVersion)", "newFileVersionAvailable(CDBFile,CDBVersion)",
          "newFileVersionReceived(CDBFile,CDBVersion)", "fileUnpurged(CDBFile,CPath)", "filePurged(CDBFile,CPath)"})
        EXPECT_GE(hub.indexOfSignal(signature), 0) << signature;
}

// The publication meta data travel through the hub's queued connections.
TEST(SwitchBoardRecords, PublicationMetaDataAreKnownByName)
{
    CPublishNameMeta meta(QStringLiteral("report"));
    meta.setFlags(3);
    EXPECT_EQ(meta.givenMask(), uint(CPublishMeta::eFlagsGiven));
    for (const char* name : {"CPublishMeta", "CPublishNameMeta"})
        EXPECT_NE(0, QMetaType::type(name)) << name;
    const QMetaObject& hub = CSwitchBoard::staticMetaObject;
    for (const char* signature : {"fileVersionPublished(uint,uint,uint,CPublishNameMeta)",
                                  "fileVersionPublishMetaChanged(uint,uint,uint,CPublishMeta)"})
        EXPECT_GE(hub.indexOfSignal(signature), 0) << signature;
}

TEST(SwitchBoardRecords, RecordsFromAWorkerReachTheGuiThread)
{
    CDBFile file;
    file.setID(7);
    file.setSpaceID(3);
    file.setName(QStringLiteral("a.txt"));
    CDBVersion version;
    version.setID(11);
    version.setFileID(7);
    const CPath where(QStringLiteral("/space/a.txt"));

    CSwitchBoard* hub = CSwitchBoard::instance();
    QStringList received;
    QList<QThread*> threads;
    auto note = [&](const QString& what) {
        received << what;
        threads << QThread::currentThread();
    };
    QList<QMetaObject::Connection> connections;
    connections << QObject::connect(hub, &CSwitchBoard::fileEntryChanged,
                                    [&](const CDBFile& f) { note(QStringLiteral("entry %1").arg(f.getID())); });
    connections << QObject::connect(hub, &CSwitchBoard::versionEntryChanged,
                                    [&](const CDBVersion& v) { note(QStringLiteral("version %1").arg(v.getID())); });
    connections << QObject::connect(hub, &CSwitchBoard::newFileVersionAvailable, [&](const CDBFile& f, const CDBVersion& v) {
        note(QStringLiteral("available %1/%2").arg(f.getID()).arg(v.getID()));
    });
    connections << QObject::connect(hub, &CSwitchBoard::newFileVersionReceived, [&](const CDBFile& f, const CDBVersion& v) {
        note(QStringLiteral("received %1/%2").arg(f.getID()).arg(v.getID()));
    });
    connections << QObject::connect(hub, &CSwitchBoard::fileUnpurged, [&](const CDBFile& f, const CPath& p) {
        note(QStringLiteral("unpurged %1 %2").arg(f.getName(), p.toString()));
    });
    connections << QObject::connect(hub, &CSwitchBoard::filePurged, [&](const CDBFile& f, const CPath& p) {
        note(QStringLiteral("purged %1 %2").arg(f.getName(), p.toString()));
    });

    QmLogCapture log;
    bool connected = false;
    QThread* worker = QThread::create([&] {
        RecordProducerOfSwitchBoardTest producer;
        connected = producer.connectToHub();
        emit producer.fileEntryChanged(file);
        emit producer.versionEntryChanged(version);
        emit producer.newFileVersionAvailable(file, version);
        emit producer.newFileVersionReceived(file, version);
        emit producer.fileUnpurged(file, where);
        emit producer.filePurged(file, where);
    });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_TRUE(connected);
    EXPECT_TRUE(received.isEmpty()); // nothing before the GUI loop runs
    EXPECT_TRUE(qmWaitFor([&] { return received.size() == 6; }));
    EXPECT_EQ(received, (QStringList{QStringLiteral("entry 7"), QStringLiteral("version 11"),
                                     QStringLiteral("available 7/11"), QStringLiteral("received 7/11"),
                                     QStringLiteral("unpurged a.txt /space/a.txt"),
                                     QStringLiteral("purged a.txt /space/a.txt")}));
    for (QThread* thread : threads)
        EXPECT_EQ(QCoreApplication::instance()->thread(), thread);
    EXPECT_FALSE(log.contains(QStringLiteral("Cannot queue arguments")));
    for (const auto& connection : connections)
        QObject::disconnect(connection);
}

#include "DbSwitchBoardRecordsTest.moc"
