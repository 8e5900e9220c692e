// The window through which the zip reader reads packages: every read and seek
// gives the file's bytes, whatever the window's place, and walking a package
// costs a few reads of the file instead of one per header.

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <gtest/gtest.h>

#include "QmTestUtil.h"
#include "sync/CPackageReadDevice.h"

namespace {

QByteArray packageReadContent(int length, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

// A descriptor closed at the end of its scope.
struct PackageReadFd
{
    explicit PackageReadFd(const QString& path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    { }
    ~PackageReadFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

} // namespace

// Reads of every size at random places, across the window's ends, past the
// end of the file and larger than the window, against the file's bytes.
TEST(CPackageReadDevice, ReadsGiveTheFileBytesWhereverTheyStart)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("package"));
    const QByteArray content = packageReadContent(1300000, 7);
    ASSERT_TRUE(qmWriteFile(path, content));
    PackageReadFd file(path);
    ASSERT_GE(file.fd, 0);
    CPackageReadDevice device(file.fd, 65536);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_EQ(device.size(), content.size());
    QRandomGenerator random(11);
    const int sizes[] = {1, 4, 46, 4096, 16384, 65535, 65536, 65537, 300000};
    for (int round = 0; round < 400; ++round) {
        const qint64 at = random.bounded(content.size() + 10);
        const int want = sizes[random.bounded(int(sizeof(sizes) / sizeof(sizes[0])))];
        SCOPED_TRACE(testing::Message() << "at " << at << " want " << want);
        ASSERT_TRUE(device.seek(at));
        const QByteArray got = device.read(want);
        EXPECT_EQ(got, content.mid(int(qMin<qint64>(at, content.size())), want));
        EXPECT_EQ(device.pos(), at + got.size());
    }
    // From start to end in small pieces: the file is read a window at a time.
    ASSERT_TRUE(device.seek(0));
    const int before = device.fileReads();
    QByteArray whole;
    while (!device.atEnd())
        whole += device.read(1000);
    EXPECT_EQ(whole, content);
    EXPECT_LE(device.fileReads() - before, content.size() / 32768 + 2);
}

// A package of several entries, stored and deflated, read back through the
// window: each entry as written, the walk and the reads a handful of file
// reads. Only reading is possible, and only of a plain file.
TEST(CPackageReadDevice, APackageReadsBackInAFewFileReads)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    QList<QPair<QString, QByteArray>> entries;
    {
        QuaZip zip(path);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        for (int i = 0; i < 20; ++i) {
            const QByteArray data
                = i % 3 == 0 ? QByteArray(30000 + i, char('a' + i)) : packageReadContent(2000 * i, quint32(i));
            const QString name = QStringLiteral("entry%1").arg(i);
            QuaZipFile entry(&zip);
            ASSERT_TRUE(entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED,
                                   i % 2 == 0 ? Z_DEFAULT_COMPRESSION : 0));
            ASSERT_EQ(entry.write(data), data.size());
            entry.close();
            entries.append({name, data});
        }
        zip.close();
        ASSERT_EQ(zip.getZipError(), UNZ_OK);
    }
    PackageReadFd file(path);
    ASSERT_GE(file.fd, 0);
    CPackageReadDevice device(file.fd);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    {
        QuaZip zip(&device);
        zip.setAutoClose(false);
        ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
        int count = 0;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            SCOPED_TRACE(count);
            QuaZipFile entry(&zip);
            ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
            EXPECT_EQ(entry.getActualFileName(), entries.at(count).first);
            EXPECT_EQ(entry.readAll(), entries.at(count).second);
            entry.close();
            EXPECT_EQ(entry.getZipError(), UNZ_OK);
            ++count;
        }
        EXPECT_EQ(count, entries.size());
        zip.close();
    }
    // The package (about 350 KB) fits the two windows: the one at the end
    // keeps the central directory while the other follows the entries.
    EXPECT_LE(device.fileReads(), 4);

    CPackageReadDevice writing(file.fd);
    EXPECT_FALSE(writing.open(QIODevice::ReadWrite));
    PackageReadFd folder(dir.path());
    CPackageReadDevice notAFile(folder.fd);
    EXPECT_FALSE(notAFile.open(QIODevice::ReadOnly));
    CPackageReadDevice closed(-1);
    EXPECT_FALSE(closed.open(QIODevice::ReadOnly));
}
