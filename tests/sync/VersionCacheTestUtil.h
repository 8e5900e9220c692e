#pragma once

// A version cache of its own for each test: a real database with the
// program's schema, an archive folder and a folder of source files, and the
// helpers that make files and check packages with the system's unzip.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "sync/CArchiveManager.h"
#include "sync/CVersionCache.h"

namespace vctest {

constexpr quint32 kSpaceID = 1;
inline QByteArray spaceGlobalID()
{
    return QByteArray("SPACE0000000000000000000000000AB");
}

// A 32-character entry name for a number.
inline QByteArray entryName(int n)
{
    return QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0')).toLatin1();
}

// Content that differs per seed and compresses only partly.
inline QByteArray content(int seed, qint64 size)
{
    QByteArray data(static_cast<int>(size), Qt::Uninitialized);
    QRandomGenerator rng(static_cast<quint32>(seed) * 2654435761u + 1);
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i % 3 == 0 ? 'a' + (i / 97) % 26 : static_cast<char>(rng.generate() & 0xFF));
    return data;
}

inline QByteArray md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

// Whether the system's unzip finds the zip sound (all entries, CRCs).
inline bool unzipTests(const QString& path, QString* output = nullptr)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tqq"), path});
    if (!unzip.waitForFinished(kQmWaitTimeoutMs))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(unzip.readAllStandardOutput() + unzip.readAllStandardError());
    return unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
}

// Every package file below the archive folder of the Space.
inline QStringList packageFiles(const QString& archive)
{
    QStringList files;
    QDirIterator it(archive + QLatin1Char('/') + QString::fromLatin1(spaceGlobalID()), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String("/package-log")))
            files << path;
    }
    return files;
}

inline int packageStatus(const QByteArray& packageID, qint64* size = nullptr)
{
    CDBQuery row = CDBAPI().getPackage(packageID);
    if (!row.isActive() || !row.next())
        return -1;
    if (size)
        *size = row.getInt64(QStringLiteral("Size"));
    return row.getInt(QStringLiteral("Status"));
}

} // namespace vctest

class VersionCacheTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Database.isCreated());
        m_Archive = m_Dir.filePath(QStringLiteral("versionCache"));
        m_Sources = m_Dir.filePath(QStringLiteral("sources"));
        QDir().mkpath(m_Sources);
        ASSERT_TRUE(archiveManager()->loadPackageTotals(true));
        m_Cache.reset(new CVersionCache(vctest::kSpaceID, vctest::spaceGlobalID(), CPath(m_Archive)));
    }

    void TearDown() override { m_Cache.reset(); }

    CPath source(int n, qint64 size)
    {
        const QString path = m_Sources + QStringLiteral("/f%1").arg(n);
        EXPECT_TRUE(qmWriteFile(path, vctest::content(n, size)));
        return CPath(path);
    }

    // Adds a source of the size; the package ID, or empty on failure.
    QByteArray add(int n, qint64 size, bool singleEntry = false, QByteArray* md5 = nullptr)
    {
        QByteArray package;
        QByteArray digest;
        QString why;
        if (!m_Cache->copyIn(nullptr, source(n, size), vctest::entryName(n), &package, &digest, singleEntry, &why)) {
            ADD_FAILURE() << "copyIn failed: " << why.toStdString();
            return {};
        }
        if (md5)
            *md5 = digest;
        return package;
    }

    // Copies entry n of the package out through a file of the test folder:
    // its content, digest and size (false, with a test failure, when the copy
    // fails).
    bool copyOutEntry(const QByteArray& package, int n, QByteArray* content, QByteArray* digest, qint64* size)
    {
        const CPath target(m_Dir.filePath(QStringLiteral("out")));
        QString why;
        if (!m_Cache->copyOut(package, vctest::entryName(n), target, digest, size, true, -1, {}, &why)) {
            ADD_FAILURE() << "copyOut " << n << ": " << why.toStdString();
            return false;
        }
        *content = qmReadFile(target.toString());
        QFile::remove(target.toString());
        return true;
    }

    // Reads one entry back and compares it with what was written for n.
    bool readsBack(const QByteArray& package, int n, qint64 size)
    {
        QByteArray got;
        QByteArray digest;
        qint64 gotSize = -1;
        if (!copyOutEntry(package, n, &got, &digest, &gotSize))
            return false;
        const QByteArray expected = vctest::content(n, size);
        return gotSize == size && digest == vctest::md5(expected) && got == expected;
    }

    QmTestDatabase m_Database {QmTestDatabase::eFullSchema};
    QmTestDir m_Dir;
    QString m_Archive;
    QString m_Sources;
    QScopedPointer<CVersionCache> m_Cache;
};
