/*
 * Checks how a user's public profile data is packed into XML and how profile pictures are stored,
 * read, removed and downloaded. A picture's ID doubles as its file name, so a malformed one has to
 * be refused before the disk or the server is touched. Downloads get scripted replies, and the
 * script's call count shows whether the server was asked. Newly generated IDs keep the pictures of
 * different cases apart.
 */
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "AccountTestSupport.h"
#include "QmDeadlockWatch.h"
#include "QmLogCapture.h"
#include "QmUmaskGuard.h"
#include "RegServerCom/CPublicUserData.h"
#include "core/CGlobalIDGenerator.h"

namespace {

QString newPictureID()
{
    return QString::fromLatin1(CGlobalIDGenerator::instance()->generate());
}

} // namespace

using PublicUserDataTest = AccountTest;

TEST_F(PublicUserDataTest, XmlFormRoundTrips)
{
    struct Case
    {
        const char* name;
        std::function<void(CPublicUserData&)> fill;
        QString xml;
    };
    // Null and empty differ: a null field is left out, an empty one is written as an empty
    // element, and null fields alone give an empty string. Comparing the whole text also fixes the
    // element order and the escaping.
    const Case cases[] = {
        {"every field null", [](CPublicUserData&) {}, QString()},
        {"only an empty full name", [](CPublicUserData& d) { d.m_FullName = QLatin1String(""); },
         QStringLiteral("<puddata><fullname></fullname></puddata>")},
        {"escaped characters",
         [](CPublicUserData& d) { d.m_FullName = QStringLiteral("Tom \"T\" & O'Hara <x>"); },
         QStringLiteral("<puddata><fullname>Tom &quot;T&quot; &amp; O&#39;Hara &lt;x&gt;</fullname></puddata>")},
        {"every field in order",
         [](CPublicUserData& d) {
             d.m_Initials = QStringLiteral("TO");
             d.m_ProfilePic = QStringLiteral("PIC");
             d.m_FullName = QStringLiteral("Tom");
             d.m_ProfileEmail = QStringLiteral("tom@example.org");
             d.m_Phone = QStringLiteral("1");
             d.m_Mobile = QStringLiteral("2");
         },
         QStringLiteral("<puddata><initials>TO</initials><profilepic>PIC</profilepic><fullname>Tom</fullname>"
                        "<profileemail>tom@example.org</profileemail><phone>1</phone><mobile>2</mobile></puddata>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPublicUserData value;
        c.fill(value);
        EXPECT_EQ(value.packPublicUserData(), c.xml);
        if (c.xml.isEmpty())
            continue;
        CPublicUserData back;
        back.unpackPublicUserData(c.xml);
        EXPECT_EQ(back.packPublicUserData(), c.xml);
        EXPECT_EQ(back.m_FullName, value.m_FullName);
        // An absent element must come back as null, not as an empty string, or the next packing
        // would add it.
        EXPECT_EQ(back.m_Mobile.isNull(), value.m_Mobile.isNull());
    }
    CPublicUserData kept;
    kept.m_Initials = QStringLiteral("KE");
    QmLogCapture log;
    // XML that is cut off must not wipe what the object already holds.
    kept.unpackPublicUserData(QStringLiteral("<puddata><initials>"));
    EXPECT_EQ(kept.m_Initials, QStringLiteral("KE"));
    EXPECT_TRUE(log.contains(QStringLiteral("Public User Data contains bad XML")));
}

// Picture IDs become file names: only global identifiers reach the disk or
// the server.
TEST_F(PublicUserDataTest, MalformedPictureIDsAreRefused)
{
    const QString valid = newPictureID();
    ASSERT_EQ(valid.size(), 32);
    // The IDs break the form in different ways: a path, 31 characters, lower case, 33 characters,
    // a slash at the right length, a W, and a character outside ASCII.
    const QString ids[] = {
        QStringLiteral("../x"),
        valid.left(31),
        valid.toLower(),
        valid + QLatin1Char('0'),
        valid.left(30) + QStringLiteral("/."),
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUW"),
        valid.left(31) + QChar(0x00C4),
    };
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        QmLogCapture log;
        EXPECT_FALSE(CPublicUserData::saveProfilePicture(id, QByteArray("image")));
        CPublicUserData value;
        EXPECT_TRUE(value.loadProfilePicture(id).isEmpty());
        EXPECT_FALSE(CPublicUserData::hasProfilePicture(id));
        EXPECT_TRUE(CPublicUserData::getProfilePictureUrl(id).isEmpty());
        // Starts as true, so the false expected below shows that the call wrote it: a refused ID
        // isn't reported as a picture missing on the server.
        bool notFound = true;
        EXPECT_FALSE(CPublicUserData::downloadProfilePicture(id, QStringLiteral("RegOne"), QStringLiteral("secret"),
                                                             &notFound));
        EXPECT_FALSE(notFound);
        CPublicUserData::removeProfilePicture(id);
        EXPECT_GE(log.count(QStringLiteral("Refused profile picture ID")), 5);
    }
    EXPECT_EQ(script().callCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(CPublicUserData::pictureFolder(false)));
    // "../x" would land here from a folder directly below the data path.
    EXPECT_FALSE(QFileInfo::exists(settings()->getDataPath().toString() + QStringLiteral("/x")));
}

TEST_F(PublicUserDataTest, PicturesAreStoredPrivately)
{
    // This umask alone would allow 0755 and 0644, so the stricter modes below have to come from
    // the storing code.
    QmUmaskGuard umask(022);
    const QString id = newPictureID();
    ASSERT_TRUE(CPublicUserData::saveProfilePicture(id, QByteArray("\x89PNG bytes", 10)));
    const QString folder = CPublicUserData::pictureFolder(false);
    EXPECT_EQ(qmFileMode(folder), 0700u);
    EXPECT_EQ(qmFileMode(folder + QLatin1Char('/') + id), 0600u);
    EXPECT_TRUE(CPublicUserData::hasProfilePicture(id));
    EXPECT_EQ(CPublicUserData::getProfilePictureUrl(id), QUrl::fromLocalFile(folder + QLatin1Char('/') + id));
    CPublicUserData own;
    own.m_ProfilePic = id;
    // With a null ID the object loads the picture named by its own m_ProfilePic.
    EXPECT_EQ(own.loadProfilePicture(QString()), QByteArray("\x89PNG bytes", 10));
    CPublicUserData::removeProfilePicture(id);
    EXPECT_FALSE(CPublicUserData::hasProfilePicture(id));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());

    QmLogCapture log;
    // Having no picture is a normal state and, unlike a malformed ID, isn't logged.
    EXPECT_TRUE(CPublicUserData().loadProfilePicture(QString()).isEmpty());
    EXPECT_TRUE(log.isEmpty());
}

// A process killed while it writes a picture leaves nothing under the ID.
// The child may write 1 MiB per file: the write that crosses the limit raises
// SIGXFSZ, whose handler kills the child with SIGKILL in the middle of the
// picture.
TEST_F(PublicUserDataTest, KilledSaveLeavesNoPartialPicture)
{
    const QString folder = CPublicUserData::pictureFolder(true);
    const QString id = newPictureID();
    // Four times the child's limit, so writing it whole must cross the limit.
    const QByteArray image(4 * 1024 * 1024, 'p');
    const QmChildRun run = qmRunInChild([&] {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit fileSize{1024 * 1024, 1024 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        // SIGKILL can't be caught, so no destructor or other cleanup runs in the child. Both calls
        // in the handler are async-signal-safe.
        std::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
        CPublicUserData::saveProfilePicture(id, image);
        // Reached only if the handler didn't kill the child, which then exits normally and fails
        // the first ASSERT below.
        return 0;
    });
    ASSERT_FALSE(run.exited) << run.describe();
    ASSERT_FALSE(run.timedOut) << run.describe();
    ASSERT_EQ(run.signal, SIGKILL) << run.describe();

    // Killed by the handler, so in the middle of writing the picture.
    EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + id));
    EXPECT_FALSE(CPublicUserData::hasProfilePicture(id));
    EXPECT_TRUE(CPublicUserData().loadProfilePicture(id).isEmpty());

    // The next save of the same picture is whole.
    ASSERT_TRUE(CPublicUserData::saveProfilePicture(id, image));
    // The size limit was set in the child alone, so this process can write all 4 MiB.
    EXPECT_EQ(QFileInfo(folder + QLatin1Char('/') + id).size(), image.size());
}

TEST_F(PublicUserDataTest, DownloadingOtherUsersPictures)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int code;
        bool result;
        bool notFound;
    };
    const Case cases[] = {
        {"fetched and stored", QByteArray("remote image"), 0, true, false},
        {"not on the server", QByteArray(), IRegServerCommands::eBlobNotFound, false, true},
        {"another failure", QByteArray(), -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = newPictureID();
        script().addUserBlobReply(c.bytes, c.code);
        // Starts as the opposite of the expected value, so the call has to set it in each case.
        bool notFound = !c.notFound;
        QmLogCapture log;
        EXPECT_EQ(CPublicUserData::downloadProfilePicture(id, QStringLiteral("RegOne"), QStringLiteral("secret"),
                                                          &notFound),
                  c.result);
        EXPECT_EQ(notFound, c.notFound);
        EXPECT_EQ(CPublicUserData::hasProfilePicture(id), c.result);
        if (!c.result) {
            EXPECT_TRUE(log.contains(QStringLiteral("Cannot get profile picture")));
        }
        if (c.result) {
            // Stored pictures are never fetched again.
            const int calls = script().callCount();
            // The stored file answers this call, so the count doesn't move. The null pointer shows
            // that notFound is optional.
            EXPECT_TRUE(CPublicUserData::downloadProfilePicture(id, QStringLiteral("RegOne"), QStringLiteral("secret"),
                                                                nullptr));
            EXPECT_EQ(script().callCount(), calls);
            EXPECT_EQ(CPublicUserData().loadProfilePicture(id), c.bytes);
        }
    }
    const int calls = script().callCount();
    // The new ID rules out an answer from a stored file, so it is the empty third argument that
    // stops the call before the server is asked.
    EXPECT_FALSE(CPublicUserData::downloadProfilePicture(newPictureID(), QStringLiteral("RegOne"), QString(), nullptr));
    EXPECT_EQ(script().callCount(), calls);
}
