// The support request against a scripted support service that parses the
// form and unzips the attached logs.
#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "QmSupportFormFixture.h"

namespace {

// A form as the service reads it: text fields and files by name.
struct ParsedForm
{
    QMap<QString, QString> fields;
    QMap<QString, QByteArray> files;
    QMap<QString, QString> fileNames;
    bool closed = false;
};

// Walks the body from delimiter to delimiter and takes the bytes between two of them as one part.
// A part with no delimiter after it is dropped, so a form cut short shows as a missing field or
// file, and as closed being false.
ParsedForm parseForm(const QmScriptedHttpServer::Request& request)
{
    ParsedForm form;
    const QByteArray type = request.headers.value(QStringLiteral("content-type")).toUtf8();
    // The 9 is the length of "boundary=". A header of multipart/form-data; boundary=abc gives the
    // delimiter --abc. Everything up to the header's end is taken, so the boundary must come last
    // and without quotes.
    const QByteArray delimiter = "--" + type.mid(type.indexOf("boundary=") + 9);
    form.closed = request.body.endsWith(delimiter + "--") || request.body.endsWith(delimiter + "--\r\n");
    int at = request.body.indexOf(delimiter);
    while (at >= 0) {
        const int start = at + delimiter.size();
        if (request.body.mid(start, 2) == "--")
            break;
        const int next = request.body.indexOf(delimiter, start);
        if (next < 0)
            break;
        // With start at 5 and next at 25 this takes the 16 bytes from 7 to 22: bytes 5 and 6 are
        // the first line break, 23 and 24 the second.
        QByteArray part = request.body.mid(start + 2, next - start - 4); // CRLF after the line, before the next
        // The first blank line ends the part's headers. Later ones belong to the content, so the
        // bytes of a zip file come through whole.
        const int split = part.indexOf("\r\n\r\n");
        const QByteArray head = part.left(split);
        const QByteArray content = part.mid(split + 4);
        // The text name=" also occurs inside filename=", so this relies on the field's name
        // standing before the file's name in the header.
        const int nameAt = head.indexOf("name=\"") + 6;
        const QString name = QString::fromUtf8(head.mid(nameAt, head.indexOf('"', nameAt) - nameAt));
        const int fileAt = head.indexOf("filename=\"");
        // A filename makes the part a file, kept as raw bytes; without one the content is text and
        // decoded as UTF-8.
        if (fileAt >= 0) {
            form.files.insert(name, content);
            form.fileNames.insert(name, QString::fromUtf8(head.mid(fileAt + 10, head.indexOf('"', fileAt + 10) - fileAt - 10)));
        } else {
            form.fields.insert(name, QString::fromUtf8(content));
        }
        at = next;
    }
    return form;
}

// The entries of a zip archive given as bytes, with their contents.
QMap<QString, QByteArray> unzip(const QByteArray& bytes, const QString& scratch)
{
    // Stays empty when the archive cannot be opened, and an entry that cannot be read is left out.
    // The tests look entries up with value(), which then gives an empty array, so their content
    // checks fail.
    QMap<QString, QByteArray> entries;
    qmWriteFile(scratch, bytes);
    QuaZip archive(scratch);
    if (!archive.open(QuaZip::mdUnzip))
        return entries;
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        // Opens whichever entry the archive stands on. Made anew in the loop, it is closed again
        // before goToNextFile() moves the archive on.
        QuaZipFile file(&archive);
        if (file.open(QIODevice::ReadOnly))
            entries.insert(archive.getCurrentFileName(), file.readAll());
    }
    return entries;
}

} // namespace

class SendLogFilesTest : public QmSupportFormFixture
{
protected:
    QmTestDir m_Scratch;
};

TEST_F(SendLogFilesTest, InfoFileListsTheLabelledValuesInKeyOrder)
{
    CSendLogFiles request;
    request.onInitialize();
    request.collectInfo({QStringLiteral("3: https://host.test/a"), QStringLiteral("9: https://host.test/b")});
    request.setContactName(QStringLiteral("Not in the file"));
    ASSERT_TRUE(request.prepareLogs());
    EXPECT_EQ(request.state(), CSendLogFiles::S_Prepared);
    const QStringList lines = QString::fromUtf8(qmReadFile(m_Logs + QStringLiteral("/info.txt"))).split(QLatin1Char('\n'));
    // Guards the at() calls below, which reach up to index 12 and must not go past the end of the
    // list.
    ASSERT_GE(lines.size(), 14);
    EXPECT_EQ(lines.at(1), QStringLiteral("Quillmere Support Request Information"));
    const char* labels[] = {"Version:", "Operating System:", "USB:", "Language:", "Device Name:", "Username:",
                            "Registration Email:", "Space URLS:"};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(lines.at(3 + i).startsWith(QString::fromLatin1(labels[i]).leftJustified(28))) << lines.at(3 + i).toStdString();
    EXPECT_EQ(lines.at(3), QStringLiteral("Version:").leftJustified(28) + QStringLiteral("4.1.0 (Build: 1316)"));
    EXPECT_EQ(lines.at(4), QStringLiteral("Operating System:").leftJustified(28) + QStringLiteral("Linux"));
    EXPECT_EQ(lines.at(8), QStringLiteral("Username:").leftJustified(28) + QStringLiteral("alice"));
    EXPECT_EQ(lines.at(11), QStringLiteral("\t3: https://host.test/a"));
    EXPECT_EQ(lines.at(12), QStringLiteral("\t9: https://host.test/b"));
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QLatin1String("Not in the file")));
}

TEST_F(SendLogFilesTest, RequestWithLogsReachesTheServiceWhole)
{
    CSendLogFiles request;
    request.onInitialize();
    request.collectInfo({QStringLiteral("3: https://host.test/a")});
    request.setContactName(QStringLiteral("Bob & <Carol>"));
    request.setContactEmail(QStringLiteral("bob@example.test"));
    request.setDescription(QStringLiteral("It says \"<b>\" & stops"));
    QSignalSpy states(&request, &CSendLogFiles::stateChanged);
    ASSERT_TRUE(request.prepareLogs());
    ASSERT_TRUE(request.upload());
    ASSERT_TRUE(waitForEnd(request));
    EXPECT_EQ(request.state(), CSendLogFiles::S_Sent) << request.errorMessage().toStdString();
    EXPECT_EQ(states.last().at(0).toInt(), 4);

    // Guards first() against an empty list, and fails too if the form was posted twice.
    ASSERT_EQ(m_Server.requests().size(), 1);
    const QmScriptedHttpServer::Request sent = m_Server.requests().first();
    EXPECT_EQ(sent.method, QStringLiteral("POST"));
    EXPECT_EQ(sent.target, QStringLiteral("/support/form"));
    const ParsedForm form = parseForm(sent);
    EXPECT_TRUE(form.closed);
    // Text typed by the user travels HTML-escaped, and parseForm() leaves it so; the expected
    // value is therefore the escaped one.
    EXPECT_EQ(form.fields.value(QStringLiteral("contactPerson")), QStringLiteral("Bob &amp; &lt;Carol&gt;"));
    EXPECT_EQ(form.fields.value(QStringLiteral("description")), QStringLiteral("It says &quot;&lt;b&gt;&quot; &amp; stops"));
    EXPECT_EQ(form.fields.value(QStringLiteral("sentByKXClient")), QStringLiteral("yes"));
    EXPECT_EQ(form.fields.value(QStringLiteral("OS")), QStringLiteral("Linux"));
    EXPECT_EQ(form.fields.value(QStringLiteral("usb")), QStringLiteral("false"));
    EXPECT_EQ(form.fields.value(QStringLiteral("userName")), QStringLiteral("alice"));
    // The Space list goes only into info.txt.
    EXPECT_FALSE(form.fields.contains(QStringLiteral("spaceUrls")));
    // Counts the text parts alone, as parseForm() keeps the attached archive in files. A field
    // added to the form changes this number.
    EXPECT_EQ(form.fields.size(), 11);
    ASSERT_TRUE(form.files.contains(QStringLiteral("fileUpload_1")));
    EXPECT_EQ(form.fileNames.value(QStringLiteral("fileUpload_1")), QStringLiteral("Quillmere-logs.zip"));
    const QMap<QString, QByteArray> entries =
        unzip(form.files.value(QStringLiteral("fileUpload_1")), m_Scratch.filePath(QStringLiteral("got.zip")));
    EXPECT_EQ(entries.value(QStringLiteral("logs/sample.log")), QByteArray("a line of the log\n"))
        << QStringList(entries.keys()).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(entries.value(QStringLiteral("logs/info.txt")).contains("\t3: https://host.test/a"));

    // The archive stays until the page is done with it.
    EXPECT_TRUE(QFileInfo::exists(request.zipPath().toString()));
    request.onFinished();
    EXPECT_FALSE(QFileInfo::exists(request.zipPath().toString()));
}

TEST_F(SendLogFilesTest, WithoutLogsTheFormHasNoFilePartAndStillEnds)
{
    CSendLogFiles request;
    request.onInitialize();
    request.collectInfo({QStringLiteral("3: https://host.test/a")});
    request.setAttachLogFiles(false);
    ASSERT_TRUE(request.prepareLogs());
    // With nothing to attach, prepareLogs() succeeds without leaving the initial state, and
    // upload() has to accept a request in that state.
    EXPECT_EQ(request.state(), CSendLogFiles::S_Initialized);
    EXPECT_FALSE(QFileInfo::exists(m_SendFolder));
    ASSERT_TRUE(request.upload());
    ASSERT_TRUE(waitForEnd(request));
    EXPECT_EQ(request.state(), CSendLogFiles::S_Sent);
    const ParsedForm form = parseForm(m_Server.requests().first());
    EXPECT_TRUE(form.closed);
    EXPECT_TRUE(form.files.isEmpty());
    EXPECT_EQ(form.fields.value(QStringLiteral("sentByKXClient")), QStringLiteral("yes"));
}

TEST_F(SendLogFilesTest, FailuresEndInAbortedWithTheirTexts)
{
    // The service refuses.
    m_Server.script(QStringLiteral("/support/form"), QmScriptedHttpServer::reply(500, "no"));
    CSendLogFiles refused;
    refused.onInitialize();
    refused.collectInfo({QStringLiteral("3: x")});
    ASSERT_TRUE(refused.prepareLogs());
    ASSERT_TRUE(refused.upload());
    // The refusal shows up here, after upload() has already returned true. The two later cases
    // fail within the call itself.
    ASSERT_TRUE(waitForEnd(refused));
    EXPECT_EQ(refused.state(), CSendLogFiles::S_Aborted);
    EXPECT_TRUE(refused.errorMessage().startsWith(QLatin1String("Failed to upload: "))) << refused.errorMessage().toStdString();
    refused.onFinished();

    // The archive went missing between preparing and sending.
    CSendLogFiles unreadable;
    unreadable.onInitialize();
    unreadable.collectInfo({QStringLiteral("3: x")});
    // prepareLogs() was not called for this request, so it has no archive to read, while attaching
    // logs is on unless switched off.
    EXPECT_FALSE(unreadable.upload());
    EXPECT_EQ(unreadable.state(), CSendLogFiles::S_Aborted);
    EXPECT_EQ(unreadable.errorMessage(), QStringLiteral("Failed to read zip file."));

    // The folder for sending is a file: nothing can be zipped there.
    QDir(m_SendFolder).removeRecursively();
    // cleanPath() drops a trailing slash, with which the path could not name a file. The folder
    // has to be gone first, since a file cannot take the place of a folder.
    ASSERT_TRUE(qmWriteFile(QDir::cleanPath(m_SendFolder), QByteArrayLiteral("in the way")));
    CSendLogFiles blocked;
    blocked.onInitialize();
    blocked.collectInfo({QStringLiteral("3: x")});
    EXPECT_FALSE(blocked.prepareLogs());
    EXPECT_EQ(blocked.state(), CSendLogFiles::S_Aborted);
    EXPECT_EQ(blocked.errorMessage(), QStringLiteral("Failed to prepare zip file."));
    QFile::remove(QDir::cleanPath(m_SendFolder));
}
