/*
 * Fills a test database through CDBAPI and remembers the IDs it gets back, so a test can ask for a
 * row by Space and path. Constructing the seed prepares the tables and indexes; afterwards file()
 * and version() insert single rows, and seedTree() calls file() for a fixed tree whose totals the
 * tests assert. The free functions drain an executed query into a list for comparison. The tests
 * create their DbTestEnvironment before the seed.
 */
#pragma once

// A seeded database for the file and version statement tests: the schema of
// the program, two Spaces with folders, files, versions, a trashed entry and
// names full of wildcard characters.

#include <gtest/gtest.h>

#include <QHash>
#include <QList>
#include <QString>

#include "DbTestSupport.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"

class DbFileTestSeed
{
public:
    static constexpr int kFolder = CDBFileFlag::Directory | CDBFileFlag::Visible;
    static constexpr int kFile = CDBFileFlag::Visible;
    static constexpr double kTime = 1600000000000.0;

    DbFileTestSeed()
    {
        // EXPECT is used because a constructor cannot use the ASSERT macros, which return from the
        // function.
        CCreateDatabase create;
        EXPECT_TRUE(create.compactDatabase());
        EXPECT_TRUE(create.createIndexes());
    }

    // Inserts an entry; the key of ids() is Path + Name.
    quint32 file(quint32 space, const QString& path, const QString& name, int flags, quint32 inFS = 0,
                 quint32 versionNo = 0)
    {
        CDBAPI api;
        quint32 id = 0;
        const bool folder = flags & CDBFileFlag::Directory;
        const bool trashed = flags & CDBFileFlag::Trashed;
        // Folders get an empty global ID. The counter is shared with version(), so a first file is
        // G1 and a version made next is V2.
        const QByteArray gid = folder ? QByteArray() : QByteArray("G") + QByteArray::number(++m_Counter);
        EXPECT_TRUE(api.insertFile(space, 1, trashed ? 2 : 0, inFS, versionNo, path, name, gid, kTime,
                                   trashed ? kTime + 1000 : 0.0, 0, flags, 0, 0644, &id));
        // Path /Docs/ and name b.txt in Space 1 give the key 1:/Docs/b.txt. A second entry with
        // the same key replaces the remembered ID.
        m_Ids.insert(QString::number(space) + QLatin1Char(':') + path + name, id);
        return id;
    }

    quint32 version(quint32 space, quint32 fileID, quint32 versionNo, int flags = 0, qint64 size = 100,
                    const QByteArray& resource = QByteArray(), double added = 0.0)
    {
        CDBAPI api;
        quint32 id = 0;
        const QByteArray gid = QByteArray("V") + QByteArray::number(++m_Counter);
        // The flag also brings deleter 3 and a time of kTime + 5, because a CDBVersion counts as
        // deleted only with both.
        const bool deleted = flags & CDBVersionFlag::Deleted;
        // A null resource becomes a content of its own, such as RV5, so versions share content
        // only when the caller passes the same resource.
        EXPECT_TRUE(api.insertVersion(space, fileID, 0, 0, 1, deleted ? 3 : 0, kTime, 0.0, deleted ? kTime + 5 : 0.0,
                                      added, size, versionNo, flags, QByteArray("fp"), gid,
                                      resource.isNull() ? QByteArray("R") + gid : resource, &id));
        return id;
    }

    quint32 id(quint32 space, const QString& fullKey) const
    {
        // An unknown key gives 0.
        return m_Ids.value(QString::number(space) + QLatin1Char(':') + fullKey);
    }

    // The standard tree of Space 1 (and a little of Space 2).
    void seedTree()
    {
        // Space 1 gets 17 entries, of which only Docs, a.txt and b.txt are marked present on disk.
        // Adding an entry changes totals asserted elsewhere.
        file(1, QString(), QStringLiteral("/"), kFolder);
        file(1, QStringLiteral("/"), QStringLiteral("Docs"), kFolder, 1);
        file(1, QStringLiteral("/"), QStringLiteral("a.txt"), kFile, 1);
        file(1, QStringLiteral("/Docs/"), QStringLiteral("b.txt"), kFile, 1);
        file(1, QStringLiteral("/Docs/"), QStringLiteral("Sub"), kFolder);
        file(1, QStringLiteral("/Docs/Sub/"), QStringLiteral("c.txt"), kFile);
        // Taken as an unescaped LIKE pattern, this name would also match 5000off.txt.
        file(1, QStringLiteral("/Docs/"), QStringLiteral("50%_off.txt"), kFile);
        file(1, QStringLiteral("/Docs/"), QStringLiteral("5000off.txt"), kFile);
        file(1, QStringLiteral("/Docs/"), QStringLiteral("[x]*.txt"), kFile);
        file(1, QStringLiteral("/Docs/"), QStringLiteral("x.txt"), kFile);
        file(1, QStringLiteral("/Docs/"), QStringLiteral("it's.txt"), kFile);
        file(1, QStringLiteral("/Docs/"), QStringLiteral("B.TXT"), kFile);
        file(1, QStringLiteral("/Docs/"), QStringLiteral("old.txt"), kFile | CDBFileFlag::Trashed);
        // Taken as a GLOB pattern, this name would match the folder Odd1 as well.
        file(1, QStringLiteral("/"), QStringLiteral("Odd[1]*"), kFolder);
        file(1, QStringLiteral("/Odd[1]*/"), QStringLiteral("in.txt"), kFile);
        file(1, QStringLiteral("/"), QStringLiteral("Odd1"), kFolder);
        file(1, QStringLiteral("/Odd1/"), QStringLiteral("z.txt"), kFile);
        file(2, QString(), QStringLiteral("/"), kFolder);
        file(2, QStringLiteral("/"), QStringLiteral("other.txt"), kFile);
        file(2, QStringLiteral("/"), QStringLiteral("Docs"), kFolder);
        file(2, QStringLiteral("/Docs/"), QStringLiteral("s2.txt"), kFile);
    }

private:
    QHash<QString, quint32> m_Ids;
    int m_Counter = 0;
};

// The values of one column over all rows of an executed query.
inline QStringList dbFileColumn(CDBQuery& query, const QString& column)
{
    QStringList values;
    // A failed query gives the same empty list as one without rows.
    if (!query.isActive())
        return values;
    while (query.next())
        values << query.getString(column);
    return values;
}

inline QStringList dbFileFullNames(CDBQuery& query)
{
    QStringList values;
    if (!query.isActive())
        return values;
    while (query.next())
        values << query.getString(QStringLiteral("Path")) + query.getString(QStringLiteral("Name"));
    return values;
}
