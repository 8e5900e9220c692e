// Two devices, each a process with its own data folder, database and Space
// folder: what one imports and uploads, the other registers and restores,
// byte for byte and with the same times. A shared folder stands in for the
// hosting server's blob store.

#include <sys/stat.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include "QmDriverProcess.h"
#include "QmTestUtil.h"
#include "fs/CFSHelper.h"

namespace {

// A device of the local-operations driver, with the shared folder that
// stands in for the server's blob store.
class QmLocalOpsDevice : public QmDriverProcess
{
public:
    QmLocalOpsDevice(const QString& data, const QString& shared)
        : QmDriverProcess(QStringLiteral(QM_E2E_LOCALOPS), data, {QStringLiteral("--shared"), shared})
    { }
};

} // namespace

TEST(LocalOpsTwoDevices, WhatOneImportsTheOtherRestoresExactly)
{
    QmTestDir dir;
    const QString shared = dir.filePath(QStringLiteral("server"));
    ASSERT_TRUE(QDir().mkpath(shared));
    QmLocalOpsDevice a(dir.filePath(QStringLiteral("a")), shared);
    QmLocalOpsDevice b(dir.filePath(QStringLiteral("b")), shared);
    ASSERT_TRUE(a.started());
    ASSERT_TRUE(b.started());
    const QByteArray gid("SPACE000000000000000000000000E2E");
    ASSERT_EQ(a.ask(QStringLiteral("space ") + QString::fromLatin1(gid)), QStringLiteral("ok"));
    ASSERT_EQ(b.ask(QStringLiteral("space ") + QString::fromLatin1(gid)), QStringLiteral("ok"));

    QByteArray content;
    for (int i = 0; i < 20000; ++i)
        content += QByteArray::number(i * 7919 % 10007) + (i % 13 ? ' ' : '\n');
    const QString answer = a.ask(QStringLiteral("import report.txt %1 1612345678901")
                                     .arg(QString::fromLatin1(content.toBase64())));
    ASSERT_TRUE(answer.startsWith(QLatin1String("ok "))) << answer.toStdString();
    ASSERT_EQ(b.ask(QStringLiteral("restore ") + answer.mid(3)), QStringLiteral("ok"));

    const QString fileA = dir.filePath(QStringLiteral("a/Space/report.txt"));
    const QString fileB = dir.filePath(QStringLiteral("b/Space/report.txt"));
    EXPECT_EQ(qmReadFile(fileB), content);
    EXPECT_EQ(qmReadFile(fileB), qmReadFile(fileA));
    CFSHelper::EntryFacts factsA;
    CFSHelper::EntryFacts factsB;
    ASSERT_TRUE(CFSHelper::readEntryFacts(fileA, factsA));
    ASSERT_TRUE(CFSHelper::readEntryFacts(fileB, factsB));
    EXPECT_EQ(factsB.modifiedMs, 1612345678901LL);
    EXPECT_EQ(factsB.modifiedMs, factsA.modifiedMs);
    EXPECT_EQ(factsB.createdMs, factsA.createdMs);
}
