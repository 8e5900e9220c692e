// Message files: the format and its header checks, the plain message into
// the incoming queue in one transaction, and the old incoming-transfer table.
#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>

#include "CSettings.h"
#include "MessageTestUtil.h"
#include "QmLogCapture.h"
#include "QmTestChild.h"
#include "cryptography/CSAESWrapper.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/DBTransferTypes.h"
#include "fs/CFile.h"
#include "transfer/CMessageCrypter.h"

namespace {

// Returns the encrypted body without a header word, so callers put one in front. The check is an
// EXPECT because ASSERT macros cannot be used in a function that returns a value. If encryption
// fails, the test is marked failed and whatever is in out is still returned.
QByteArray encryptedBody(const QByteArray& plain, const QByteArray& key)
{
    QByteArray out;
    EXPECT_TRUE(CSAESWrapper::encryptWithKey(1, plain, key, out));
    return out;
}

class MessageCrypterTest : public MessageDatabaseFixture
{
protected:
    CPath filePath(const QString& name) const { return CPath(m_Dir.path() + QLatin1Char('/') + name); }
    // Puts arbitrary bytes on disk so that a test can choose a header the writer would not
    // produce. The QFile closes when the function returns, so the bytes are flushed before the
    // caller reads the file.
    CPath writeRaw(const QString& name, const QByteArray& bytes) const
    {
        QFile file(filePath(name).toString());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return filePath(name);
    }
    // Runs one message through decryptAndProcessMessage. With encrypt set, the argument is the
    // plain text, which gets a version 1 header and is encrypted with the Space's key. Without it,
    // the bytes go in as they are, so a test can bring its own header or a foreign key. The
    // message's own log position is fixed at 1_0, while next is the position to be stored once the
    // message is passed.
    bool process(const QByteArray& plainOrMessage, const QString& next, bool encrypt = true)
    {
        QByteArray bytes = encrypt ? qmMessageWord(CMessageCrypter::headerWord(1)) + encryptedBody(plainOrMessage, m_Key)
                                   : plainOrMessage;
        // QBuffer works on bytes through the pointer and does not copy it, so the array has to
        // outlive the device.
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        return CMessageCrypter::decryptAndProcessMessage(&device, "message-1", QStringLiteral("1_0"), m_Space, false,
            DB_TRANSFERIN_MESSAGE, next, [] { return true; });
    }

    QmTestDir m_Dir;
};

TEST_F(MessageCrypterTest, WrittenFileStartsWithTheHeaderAndReadsBack)
{
    const QByteArray plain = qmDirectoryRecord(QStringLiteral("a")) + qmDirectoryRecord(QStringLiteral("b"));
    CFile file;
    CMessageCrypter crypter(file);
    const CPath path = filePath(QStringLiteral("message"));
    ASSERT_TRUE(crypter.encryptAndWriteMessageFile(m_Key, plain, path));
    QFile raw(path.toString());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The header word is stored little-endian: these four bytes are the word 0x0BDB201C. Comparing
    // raw bytes instead of calling headerWord() pins the format on disk, so a change of the
    // constants cannot go unnoticed.
    EXPECT_EQ(raw.read(4), QByteArray::fromHex("1c20db0b"));
    // Neither the group nor other users may have read permission on a written message.
    EXPECT_EQ(raw.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    raw.close();
    QByteArray back;
    EXPECT_EQ(crypter.decryptAndReadMessageFile(m_Key, path, back), CMessageCrypter::eMessageOk);
    EXPECT_EQ(back, plain);
    EXPECT_TRUE(QFile::exists(path.toString()));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("message")});
}

// The large message the killed writer writes again and again.
QByteArray rewrittenPlain()
{
    QByteArray plain(8 * 1024 * 1024, '\0');
    // The fixed seed gives the same bytes in the writer process and in the test that compares them
    // afterwards. fillRange counts 32-bit words, not bytes: 8388608 / 4 = 2097152 words fill the
    // array exactly.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(plain.data()), plain.size() / 4);
    return plain;
}

// Writes a small old message, lets a child process overwrite it repeatedly with a large one, kills
// the child during a write and then reads the file. Replacement must be all or nothing: a
// half-written file would fail to decrypt or match neither text. Both processes can read each
// other's files because the fixture's key is a constant.
TEST_F(MessageCrypterTest, KilledWriterLeavesTheOldOrTheNewMessage)
{
    const CPath path = filePath(QStringLiteral("message"));
    const QByteArray oldPlain("the message that was there");
    {
        CFile file;
        ASSERT_TRUE(CMessageCrypter(file).encryptAndWriteMessageFile(m_Key, oldPlain, path));
    }
    // The writer is a process of its own that nothing else runs in: a forked
    // copy of this one could inherit a lock a thread of an earlier test held
    // and hang before its first write.
    const QString marker = m_Dir.path() + QStringLiteral("/writing");
    // The DISABLED_ prefix keeps the endless writer out of normal test runs; it is started here by
    // its full name.
    QmTestChild writer(QStringLiteral("MessageCrypterTest.DISABLED_RewritesTheMessageUntilKilled"));
    writer.setEnv(QStringLiteral("QM_REWRITTEN_MESSAGE"), path.toString());
    writer.setEnv(QStringLiteral("QM_REWRITTEN_MARKER"), marker);
    ASSERT_TRUE(writer.start());
    // Killed in the middle of some write: after the first one, and while the
    // writer holds a file of the folder open. The file being written may have
    // no name in the folder yet (an unnamed temporary file), so the writer's
    // descriptors tell, not the folder's listing.
    const QString folder = m_Dir.path() + QLatin1Char('/');
    // Each entry in /proc/PID/fd is a symbolic link to an open file. The link of an unnamed or
    // deleted file points to a path that does not exist, and Qt lists such broken links only with
    // QDir::System. The marker lies in the same folder, so it is excluded; otherwise creating it
    // would pass for a message write.
    const auto writesIntoTheFolder = [&] {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(writer.process().processId());
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget().startsWith(folder) && fd.symLinkTarget() != marker)
                return true;
        return false;
    };
    // The wait also ends when the writer is no longer running, so an early crash is reported at
    // once instead of after the full timeout.
    const bool writing = qmWaitFor([&] {
        return writer.process().state() != QProcess::Running || (QFile::exists(marker) && writesIntoTheFolder());
    });
    // Read before the kill, since afterwards the state could not tell a writer that died by itself
    // from one stopped here.
    const bool stillRunning = writer.process().state() == QProcess::Running;
    writer.process().kill();
    writer.finish();
    // Without this check a run that missed the write would pass while proving nothing about
    // interrupted writes.
    ASSERT_TRUE(writing && stillRunning) << "the writer was not caught in a write:\n" << writer.output().constData();
    CFile file;
    QByteArray plain;
    ASSERT_EQ(CMessageCrypter(file).decryptAndReadMessageFile(m_Key, path, plain), CMessageCrypter::eMessageOk);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would try to print both arrays, 8 MiB in size,
    // on a mismatch.
    EXPECT_TRUE(plain == rewrittenPlain() || plain == oldPlain);
}

// The body of the writer above: rewrites the message until it is killed.
TEST_F(MessageCrypterTest, DISABLED_RewritesTheMessageUntilKilled)
{
    const QString path = qEnvironmentVariable("QM_REWRITTEN_MESSAGE");
    const QString marker = qEnvironmentVariable("QM_REWRITTEN_MARKER");
    // Someone running the disabled tests by hand has neither variable set; the test then fails
    // here instead of looping without end.
    ASSERT_FALSE(path.isEmpty());
    ASSERT_FALSE(marker.isEmpty());
    const QByteArray plain = rewrittenPlain();
    for (int round = 0;; ++round) {
        CFile file;
        ASSERT_TRUE(CMessageCrypter(file).encryptAndWriteMessageFile(m_Key, plain, CPath(path)));
        // The marker appears after the first complete write, so the parent does not kill the
        // writer while it is still starting up. The temporary QFile closes it again at once.
        if (round == 0) {
            ASSERT_TRUE(QFile(marker).open(QIODevice::WriteOnly));
        }
    }
}

TEST_F(MessageCrypterTest, HeaderTable)
{
    const QByteArray body = encryptedBody("plain", m_Key);
    const quint32 v2 = CMessageCrypter::headerWord(2);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        CMessageCrypter::EMessageResult result;
        // Whether the file is still there after reading. Readable messages and those of a newer
        // format stay; invalid and undecryptable ones are deleted by the read itself.
        bool kept;
    };
    // Versions 0 and 1 have the body right after the header word. From version 2 on, a second word
    // must equal the first XOR kCheckMask. This tells a genuine newer format, which is kept for an
    // upgraded client, from damage, which is discarded. The row with 2 bytes after the header is
    // too short for that 4-byte check word. 4095 is the highest version accepted and 4096 is
    // already invalid. The good 4095 row has no body at all, so the upgrade result depends on the
    // two words alone.
    const Case cases[] = {
        {"three bytes", QByteArray("\x1c\x20\xdb", 3), CMessageCrypter::eMessageInvalid, false},
        {"empty", QByteArray(), CMessageCrypter::eMessageInvalid, false},
        {"version 0", qmMessageWord(CMessageCrypter::kHeaderBase) + body, CMessageCrypter::eMessageOk, true},
        {"version 1", qmMessageWord(CMessageCrypter::headerWord(1)) + body, CMessageCrypter::eMessageOk, true},
        {"version 2, good check", qmMessageWord(v2) + qmMessageWord(v2 ^ CMessageCrypter::kCheckMask) + body,
            CMessageCrypter::eMessageUpgradeRequired, true},
        {"version 2, bad check", qmMessageWord(v2) + qmMessageWord(v2) + body, CMessageCrypter::eMessageInvalid, false},
        {"version 2, no check", qmMessageWord(v2) + QByteArray(2, 'c'), CMessageCrypter::eMessageInvalid, false},
        {"header word 0", qmMessageWord(0) + body, CMessageCrypter::eMessageInvalid, false},
        {"version 4096", qmMessageWord(CMessageCrypter::headerWord(4096)) + body, CMessageCrypter::eMessageInvalid, false},
        {"version 4095, good check",
            qmMessageWord(CMessageCrypter::headerWord(4095)) + qmMessageWord(CMessageCrypter::headerWord(4095) ^ CMessageCrypter::kCheckMask),
            CMessageCrypter::eMessageUpgradeRequired, true},
        {"other key", qmMessageWord(CMessageCrypter::headerWord(1)) + encryptedBody("plain", QByteArray(32, 'k')),
            CMessageCrypter::eMessageDecryptionFailed, false},
        {"garbage body", qmMessageWord(CMessageCrypter::headerWord(1)) + QByteArray(100, 'g'),
            CMessageCrypter::eMessageDecryptionFailed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPath path = writeRaw(QStringLiteral("m"), c.bytes);
        CFile file;
        CMessageCrypter crypter(file);
        QByteArray plain;
        EXPECT_EQ(crypter.decryptAndReadMessageFile(m_Key, path, plain), c.result);
        EXPECT_EQ(QFile::exists(path.toString()), c.kept);
        if (c.result == CMessageCrypter::eMessageOk) {
            EXPECT_EQ(plain, QByteArray("plain"));
        }
        QFile::remove(path.toString());
    }
}

// A device that claims far more bytes than it will ever give.
class ClaimingDevice : public QIODevice
{
public:
    explicit ClaimingDevice(const QByteArray& head)
        : m_Head(head)
    {
        open(QIODevice::ReadOnly);
    }
    // 2 to the power of 40 bytes, or 1 TiB, whatever the length of m_Head.
    qint64 size() const override { return qint64(1) << 40; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Hands out what is left of m_Head and then 0 bytes. With the 68 bytes used below, a first
        // request for 100 gets 68 and the next one gets 0.
        const qint64 n = qMin<qint64>(maxSize, m_Head.size() - m_Offset);
        memcpy(data, m_Head.constData() + m_Offset, size_t(n));
        m_Offset += int(n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_Head;
    int m_Offset = 0;
};

TEST_F(MessageCrypterTest, ReaderRefusesLengthsAboveItsCapBeforeReading)
{
    // A valid version 1 header, so the refusal cannot come from the header check: 4 header bytes
    // plus 64 of body.
    ClaimingDevice device(qmMessageWord(CMessageCrypter::headerWord(1)) + QByteArray(64, 'x'));
    QByteArray plain;
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_EQ(CMessageCrypter::decryptAndReadMessage(m_Key, &device, plain, QStringLiteral("huge")),
        CMessageCrypter::eMessageInvalid);
    // eMessageInvalid has several causes. The log line shows that the length cap was the one that
    // applied, not a short read later on.
    EXPECT_TRUE(log.contains(QStringLiteral("Message too large, discarding")));
    EXPECT_TRUE(plain.isEmpty());
}

TEST_F(MessageCrypterTest, ReaderRefusesBadArgumentsAndMissingFiles)
{
    QByteArray plain;
    QBuffer device;
    device.open(QIODevice::ReadOnly);
    EXPECT_EQ(CMessageCrypter::decryptAndReadMessage(QByteArray(), &device, plain, QStringLiteral("m")),
        CMessageCrypter::eMessageInvalid);
    EXPECT_EQ(CMessageCrypter::decryptAndReadMessage(m_Key, nullptr, plain, QStringLiteral("m")),
        CMessageCrypter::eMessageInvalid);
    CFile file;
    CMessageCrypter crypter(file);
    EXPECT_EQ(crypter.decryptAndReadMessageFile(m_Key, filePath(QStringLiteral("none")), plain),
        CMessageCrypter::eMessageInvalid);
}

// Expected outcome of one plain message: the return value, the directory names left in the queue
// in order, and whether the stored position moves on to the next one.
struct PlainCase
{
    const char* name;
    QByteArray plain;
    bool result;
    QStringList queued;
    bool positionStored;
};

TEST_F(MessageCrypterTest, PlainMessages)
{
    const QByteArray a = qmDirectoryRecord(QStringLiteral("a"));
    const QByteArray b = qmDirectoryRecord(QStringLiteral("b"));
    // Starts as a copy of a valid record, so the changed type is all that sets it apart. Writing
    // to the copy leaves a unchanged.
    QByteArray upgrade = a;
    // An unknown type without the may-ignore flag asks for a newer client.
    upgrade[0] = char(30);
    const QByteArray local = qmEventRecord(qmMessageEvent(CEventType::ET_FS_FileDeleted, QString()));
    // The second row shows the single transaction: a is valid and comes before the upgrade record,
    // yet nothing is queued and the position stays. Corrupt records and local event types, by
    // contrast, cost just themselves, and the events around them are queued. An empty message is a
    // success too, otherwise the reader would stay in front of it.
    const PlainCase cases[] = {
        {"event, corrupt record, event", a + qmCorruptRecord() + b, true, {"a", "b"}, true},
        {"upgrade record voids the message", a + upgrade + b, false, {}, false},
        {"local event types are skipped", a + local + b, true, {"a", "b"}, true},
        {"empty message stores the position", QByteArray(), true, {}, true},
    };
    int round = 0;
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Queue and position are reset for each case, so that events or a position left by the
        // previous one cannot satisfy the checks.
        CDBAPI().deleteRows(QStringLiteral("tbl_eventin"), QStringLiteral("SpaceID"), m_SpaceID);
        ASSERT_TRUE(CDBAPI().setSpaceLogPosition(m_SpaceID, QStringLiteral("0_0"), DB_TRANSFERIN_MESSAGE));
        // Differs in each case, from 1_1 to 1_4, so a stored position can be traced to its own
        // message.
        const QString next = QStringLiteral("1_%1").arg(++round);
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_EQ(process(c.plain, next), c.result);
        EXPECT_EQ(queuedNames(), c.queued);
        EXPECT_EQ(storedPosition(), c.positionStored ? next : QStringLiteral("0_0"));
    }
}

TEST_F(MessageCrypterTest, QueuedEventsComeFromTheLogAtTheirPosition)
{
    ASSERT_TRUE(process(qmDirectoryRecord(QStringLiteral("a")), QStringLiteral("1_1")));
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT Event FROM tbl_eventin"));
    ASSERT_TRUE(query.execute());
    ASSERT_TRUE(query.next());
    CEvent event;
    ASSERT_TRUE(event.deserialize(query.getByteArray(QStringLiteral("Event"))));
    EXPECT_TRUE(event.header.isLogOrigin());
    // The event carries the position of the message it came from, 1_0 as passed by process(), and
    // not the next position 1_1.
    EXPECT_EQ(event.header.getLogPosition(), QByteArray("1_0"));
}

TEST_F(MessageCrypterTest, ReaderResultsSetTheSpaceFlags)
{
    // Undecryptable: flag 0x40, skipped with its position stored.
    QByteArray foreign = qmMessageWord(CMessageCrypter::headerWord(1)) + encryptedBody("x", QByteArray(32, 'k'));
    // The result is true although nothing could be read: an undecryptable message is passed over
    // so that it does not block the ones behind it.
    EXPECT_TRUE(process(foreign, QStringLiteral("2_0"), false));
    EXPECT_TRUE(m_Space->getErrorFlags() & CSpace::EF_DecryptionError);
    EXPECT_EQ(storedPosition(), QStringLiteral("2_0"));
    // The next good message clears it.
    EXPECT_TRUE(process(qmDirectoryRecord(QStringLiteral("a")), QStringLiteral("3_0")));
    EXPECT_FALSE(m_Space->getErrorFlags() & CSpace::EF_DecryptionError);
    // A message of a newer format stores nothing and is not passed.
    const quint32 v2 = CMessageCrypter::headerWord(2);
    // Here the result is false and the position stays at 3_0, so a client that knows the format
    // can still read the message later.
    EXPECT_FALSE(process(qmMessageWord(v2) + qmMessageWord(v2 ^ CMessageCrypter::kCheckMask), QStringLiteral("4_0"), false));
    EXPECT_EQ(storedPosition(), QStringLiteral("3_0"));
}

TEST_F(MessageCrypterTest, StopRequestStoresNothing)
{
    // A complete, readable message with the right key, so the callback's answer is the one thing
    // that can stop it.
    QByteArray bytes = qmMessageWord(CMessageCrypter::headerWord(1)) + encryptedBody(qmDirectoryRecord(QStringLiteral("a")), m_Key);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    EXPECT_FALSE(CMessageCrypter::decryptAndProcessMessage(&device, "m", QStringLiteral("1_0"), m_Space, false,
        DB_TRANSFERIN_MESSAGE, QStringLiteral("9_9"), [] { return false; }));
    EXPECT_TRUE(queuedNames().isEmpty());
    EXPECT_NE(storedPosition(), QStringLiteral("9_9"));
}

// Adds what the conversion needs outside the Space object. convertFromOldTransferIn() takes no
// arguments, so the key, the rows and the message files have to be found through the database and
// the settings.
class OldTransferConversionTest : public MessageCrypterTest
{
protected:
    void SetUp() override
    {
        // Must come first: it inserts the tbl_space row and sets m_SpaceID, which the UPDATE below
        // uses.
        MessageCrypterTest::SetUp();
        m_DataPath.emplace(m_Dir.path());
        // The Space's key as the registration keeps it.
        ASSERT_TRUE(CDBQuery::makeUncachedQuery(
            QStringLiteral("INSERT INTO tbl_registration (ID, UserRegName, Current, LoginData, RegServerList) VALUES (7, 'alice', 1, x'00', x'00')")).execute());
        QByteArray stored;
        // The key is stored as base64 text encrypted for the user name, so the name has to be the
        // one in the tbl_registration row above.
        ASSERT_TRUE(CUserDataCrypter(QStringLiteral("alice")).encrypt(m_Key.toBase64(), stored));
        CDBQuery update = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_space SET SpaceKey = ? WHERE ID = ?"));
        update.bind(0, stored);
        update.bind(1, m_SpaceID);
        ASSERT_TRUE(update.execute());
    }
    // Creates one old transfer as a table row plus a file named after its global ID; "good" gets
    // the log position 5_good. A failed ASSERT leaves just this helper, and the calling test
    // carries on.
    void addOld(const QByteArray& globalID, const QByteArray& bytes)
    {
        CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral(
            "INSERT INTO tbl_transferin (SpaceID, Type, GlobalID, LogPosition) VALUES (?, 1, ?, ?)"));
        insert.bind(0, m_SpaceID);
        insert.bind(1, globalID);
        insert.bind(2, QString(QStringLiteral("5_") + QString::fromLatin1(globalID)));
        ASSERT_TRUE(insert.execute());
        const CPath folder = settings()->getTransferInPath(m_SpaceID);
        ASSERT_TRUE(CFile::makePath(folder));
        QFile file(folder.toString() + QLatin1Char('/') + QString::fromLatin1(globalID));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    bool fileExists(const QByteArray& globalID) const
    {
        return QFile::exists(settings()->getTransferInPath(m_SpaceID).toString() + QLatin1Char('/')
            + QString::fromLatin1(globalID));
    }
    int oldRows() const
    {
        CDBQuery q = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_transferin"));
        EXPECT_TRUE(q.execute());
        // -1 stands for a missing result row, so a failed query cannot be taken for an empty
        // table.
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Changes the DataPath setting for as long as the object lives. The old value is read in the
    // initializer list, before the constructor body overwrites it.
    struct DataPathGuard
    {
        explicit DataPathGuard(const QString& path)
            : m_Old(settings()->getString(ESetting::DataPath))
        {
            settings()->setSetting(ESetting::DataPath, path);
        }
        ~DataPathGuard() { settings()->setSetting(ESetting::DataPath, m_Old); }
        QString m_Old;
    };
    // Optional because the folder is set in SetUp, not at construction. As a member of the derived
    // class it is destroyed before m_Dir, so the setting is restored while the folder still
    // exists.
    std::optional<DataPathGuard> m_DataPath;
};

// One old transfer for each result of the reader: readable, newer format, invalid and
// undecryptable. Of the four rows only the newer one may remain afterwards.
TEST_F(OldTransferConversionTest, ConvertsOnceAndKeepsWhatMayStillBeRead)
{
    const quint32 v2 = CMessageCrypter::headerWord(2);
    addOld("good", qmMessageWord(CMessageCrypter::headerWord(1)) + encryptedBody(qmDirectoryRecord(QStringLiteral("g")), m_Key));
    addOld("newer", qmMessageWord(v2) + qmMessageWord(v2 ^ CMessageCrypter::kCheckMask));
    addOld("broken", QByteArray(3, 'b'));
    addOld("foreign", qmMessageWord(CMessageCrypter::headerWord(1)) + encryptedBody("x", QByteArray(32, 'k')));
    const auto first = CMessageCrypter::convertFromOldTransferIn();
    // Discarding bad messages and leaving a newer one behind do not count as failure of the
    // conversion.
    EXPECT_TRUE(first.first);
    EXPECT_EQ(first.second, QSet<quint32> {m_SpaceID});
    EXPECT_EQ(queuedNames(), QStringList {QStringLiteral("g")});
    EXPECT_FALSE(fileExists("good"));
    EXPECT_FALSE(fileExists("broken"));
    EXPECT_FALSE(fileExists("foreign"));
    // A message of a newer format stays, row and file, for a later client.
    EXPECT_TRUE(fileExists("newer"));
    EXPECT_EQ(oldRows(), 1);
    // A second run converts nothing more.
    const auto second = CMessageCrypter::convertFromOldTransferIn();
    EXPECT_TRUE(second.first);
    // Still a single g: the converted row is gone, so its event is not queued a second time.
    EXPECT_EQ(queuedNames(), QStringList {QStringLiteral("g")});
    EXPECT_EQ(oldRows(), 1);
    EXPECT_TRUE(fileExists("newer"));
}

} // namespace
