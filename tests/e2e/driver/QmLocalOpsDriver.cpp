// One device for the local-operations tests across two processes: its own
// data folder, database and Space folder; a folder shared by both devices
// stands in for the hosting server's blob store. One command a line on
// standard input, one answer line.
//
//   qm_e2e_localops --data DIR --shared DIR
//
//   space GLOBALID          the Space, active, its folder DIR/Space
//   import NAME B64 MTIME   writes the file into the Space folder, imports
//                           it as a version and puts its upload blob into the
//                           shared folder; answers "ok" and the rows as JSON
//   restore JSON            registers the blob named by the rows, stores the
//                           rows and restores the version into the folder

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>
#include <string>

#include <sys/time.h>

#include "QmDriverLoop.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CRegServer.h"
#include "app/CLayerHooks.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CTask.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDataBase.h"
#include "fs/CFileInfo.h"
#include "sync/CArchiveManager.h"
#include "sync/CFSDBOperations.h"
#include "sync/CFileRecord.h"
#include "sync/COfflineArchiveManager.h"

namespace {

// The Space's address and key are encrypted under this name in addSpace, and main signs in with
// the same name, so the two uses have to stay equal.
const QString kUser = QStringLiteral("alice");
// Ties the Space's row to the login: insertSpace stores it and main passes it to setLogin.
constexpr quint32 kRegistrationID = 1;

// Runs one device's side of a transfer. "space" has to come first, because it sets m_Space, which
// the other commands work on; then "import" on one device yields the JSON that "restore" takes on
// the other, while the blob itself travels through the shared folder under its resource ID.
class CLocalOpsDriver
{
public:
    CLocalOpsDriver(const QString& data, const QString& shared)
        : m_Data(data)
        , m_Shared(shared)
    { }

    // Words are read with value(), so a short line gives empty strings instead of an index out of
    // range; an empty line ends as an unknown command.
    QString run(const QStringList& words)
    {
        const QString command = words.value(0);
        if (command == QLatin1String("space"))
            return addSpace(words.value(1).toLatin1());
        // "space" is handled above this check since it is what fills m_Space; importFile and
        // restore use the pointer without testing it again.
        if (!m_Space)
            return QStringLiteral("error no Space");
        // The line was split at spaces and empty parts were dropped, so the name and the Base64
        // content must each be one non-empty word; otherwise the later words move up a place.
        if (command == QLatin1String("import"))
            return importFile(words.value(1), QByteArray::fromBase64(words.value(2).toLatin1()),
                              words.value(3).toLongLong());
        // The JSON may have been split at spaces inside its strings, so the words are joined again
        // with one space each. Text that does not parse gives an empty object, whose fields then
        // read as empty strings and zeros.
        if (command == QLatin1String("restore"))
            return restore(QJsonDocument::fromJson(words.mid(1).join(QLatin1Char(' ')).toUtf8()).object());
        return QStringLiteral("error unknown command");
    }

private:
    QString addSpace(const QByteArray& globalID)
    {
        QByteArray url;
        QByteArray key;
        const CUserDataCrypter crypter(kUser);
        // Both devices store the same fixed key, as no key exchange takes place between them in
        // this test.
        if (!crypter.encrypt("https://1@host.example/spaces/" + globalID, url)
            || !crypter.encrypt(QByteArray("0123456789abcdef0123456789abcdef").toBase64(), key))
            return QStringLiteral("error crypter");
        const QString root = QDir(m_Data).filePath(QStringLiteral("Space"));
        // importFile opens files directly in this folder, and QFile does not create missing
        // directories. An existing folder is fine for mkpath.
        QDir().mkpath(root);
        quint32 id = 0;
        bool duplicate = false;
        // A Space that is already there is reported through its own flag, so both the return value
        // and the flag are checked.
        if (!CDBAPI().insertSpace(&id, &duplicate, kRegistrationID, CSpace::P_ACTIVE, 0, 0, 0, QStringLiteral("Shared"),
                                  url, globalID, root, QString(), 3600, key, 10, QByteArray("depot"), 100,
                                  QDateTime::currentDateTimeUtc(), 0)
            || duplicate)
            return QStringLiteral("error insert");
        m_Space = spaceManager()->getSpace(id);
        // After a failed load m_Space stays null, and the following commands answer "error no
        // Space".
        if (!m_Space)
            return QStringLiteral("error load");
        // Signed in and switched on, as after the Space's set-up.
        m_Space->record().Activated = true;
        m_Space->record().TransferEnabled = true;
        return QStringLiteral("ok");
    }

    // Goes from disk to rows to blob: the file is written and dated first, its size and times are
    // read back into the rows, createBlob works from those rows, and only then can the upload blob
    // be prepared and shared.
    QString importFile(const QString& name, const QByteArray& content, qint64 mtimeMs)
    {
        const CPath path(m_Space->getSpaceRoot().toString() + QLatin1Char('/') + name);
        QFile f(path.toString());
        // Opening for writing truncates an existing file of that name; a short write counts as a
        // failure too.
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            return QStringLiteral("error write");
        // Closing flushes QFile's buffer. Were it left until after utimes, the late write would
        // replace the modification time just set.
        f.close();
        struct timeval times[2];
        // Milliseconds are split into seconds and microseconds: 1500 becomes 1 s and 500000 µs.
        // The time should not be negative, since the remainder would then be no valid tv_usec.
        times[0].tv_sec = mtimeMs / 1000;
        times[0].tv_usec = (mtimeMs % 1000) * 1000;
        times[1] = times[0];
        if (::utimes(QFile::encodeName(path.toString()).constData(), times) != 0)
            return QStringLiteral("error times");
        // The rows as the archiver makes them from the file on disk.
        const CFileRecord record = CFileRecord::fromPath(CFileInfo(path), m_Space->getSpaceRoot());
        const quint32 spaceID = m_Space->getSpaceID();
        CDBAPI api;
        quint32 fileID = 0;
        // Padded to 32 characters: "F" and 31 times "1".
        const QByteArray fileGID = QByteArray("F").leftJustified(32, '1');
        if (!api.insertFile(spaceID, 1, 0, 0, 1, QStringLiteral("/"), name, fileGID, record.getCreatedMSecs(), 0.0, 0,
                            CDBFileFlag::Visible, 0, 0644, &fileID))
            return QStringLiteral("error file row");
        quint32 versionID = 0;
        const QByteArray versionGID = QByteArray("V").leftJustified(32, '2');
        // Fingerprint and resource ID go in empty here; they are read from the version object once
        // createBlob has run. restore passes both from the JSON instead.
        if (!api.insertVersion(spaceID, fileID, 0, 0, 1, 0, record.getModifiedMSecs(), 0.0, 0.0, 0.0,
                               record.getSize(), 1, 0, QByteArray(), versionGID, QByteArray(), &versionID))
            return QStringLiteral("error version row");
        CDBFile file = CDBFile::getFileByID(fileID);
        CDBVersion version = CDBVersion::getVersionByID(versionID);
        CFSDBOperations ops(m_Space.data(), nullptr);
        if (!ops.createBlob(file, version))
            return QStringLiteral("error import %1").arg(ops.status());
        QByteArray blobMd5;
        bool needsUpload = false;
        qint64 size = 0;
        QString why;
        // Needs the resource ID, so it has to follow createBlob.
        if (!archiveManager()->prepareForUpload(spaceID, version.getResourceID(), &blobMd5, &needsUpload, &size, &why))
            return QStringLiteral("error upload ") + why;
        const QString blob = m_Space->getTransferOutPath(QString::fromLatin1(version.getResourceID())).toString();
        const QString sharedBlob = QDir(m_Shared).filePath(QString::fromLatin1(version.getResourceID()));
        // QFile::copy refuses to overwrite, so a blob left by an earlier run must go first.
        // Removing a file that is not there does no harm.
        QFile::remove(sharedBlob);
        if (!QFile::copy(blob, sharedBlob))
            return QStringLiteral("error share blob");
        QJsonObject rows;
        rows[QStringLiteral("name")] = name;
        rows[QStringLiteral("fileGlobalID")] = QString::fromLatin1(fileGID);
        rows[QStringLiteral("fileCreated")] = file.getCreateTimeMSecs();
        rows[QStringLiteral("versionGlobalID")] = QString::fromLatin1(versionGID);
        rows[QStringLiteral("versionCreated")] = version.getCreateTimeMSecs();
        // JSON numbers are doubles, which hold whole sizes exactly up to 2^53 bytes.
        rows[QStringLiteral("size")] = double(version.getSize());
        // The fingerprint is binary, so it travels as hex; restore turns it back with fromHex.
        rows[QStringLiteral("fingerprint")] = QString::fromLatin1(version.getFingerprint().toHex());
        rows[QStringLiteral("resource")] = QString::fromLatin1(version.getResourceID());
        rows[QStringLiteral("flags")] = version.getFlags();
        return QStringLiteral("ok ") + QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    }

    // Mirrors importFile on the receiving device: fetch the blob, register it, insert the rows
    // with the sender's global IDs, then write the file out from them.
    QString restore(const QJsonObject& rows)
    {
        const QByteArray resource = rows.value(QStringLiteral("resource")).toString().toLatin1();
        const quint32 spaceID = m_Space->getSpaceID();
        // The blob as a download would leave it in the transfer-in folder.
        const CPath in = m_Space->getTransferInPath(QString::fromLatin1(resource));
        // The copy below creates no directories and does not overwrite, hence the folder is made
        // and an old blob removed beforehand.
        QDir().mkpath(in.parentToString());
        QFile::remove(in.toString());
        if (!QFile::copy(QDir(m_Shared).filePath(QString::fromLatin1(resource)), in.toString()))
            return QStringLiteral("error fetch blob");
        bool discard = false;
        // Registers the blob under the same resource ID that the version row names further down,
        // so it is in place before restoreFileVersionInFS runs.
        if (!archiveManager()->copyInAndDecrypt(spaceID, resource, false, 0, &discard))
            return QStringLiteral("error register blob");
        // The rows as the synchronizer will apply them.
        CDBAPI api;
        quint32 fileID = 0;
        if (!api.insertFile(spaceID, 1, 0, 0, 1, QStringLiteral("/"), rows.value(QStringLiteral("name")).toString(),
                            rows.value(QStringLiteral("fileGlobalID")).toString().toLatin1(),
                            rows.value(QStringLiteral("fileCreated")).toDouble(), 0.0, 0, CDBFileFlag::Visible, 0,
                            0644, &fileID))
            return QStringLiteral("error file row");
        quint32 versionID = 0;
        if (!api.insertVersion(spaceID, fileID, 0, 0, 1, 0, rows.value(QStringLiteral("versionCreated")).toDouble(),
                               0.0, 0.0, 0.0, qint64(rows.value(QStringLiteral("size")).toDouble()),
                               1, rows.value(QStringLiteral("flags")).toInt(),
                               QByteArray::fromHex(rows.value(QStringLiteral("fingerprint")).toString().toLatin1()),
                               rows.value(QStringLiteral("versionGlobalID")).toString().toLatin1(), resource,
                               &versionID))
            return QStringLiteral("error version row");
        CDBFile file = CDBFile::getFileByID(fileID);
        CDBVersion version = CDBVersion::getVersionByID(versionID);
        CFSDBOperations ops(m_Space.data(), nullptr);
        // file and version were read back by their new local IDs, which are this database's own
        // and may differ from the sender's.
        if (!ops.restoreFileVersionInFS(file, version))
            return QStringLiteral("error restore %1").arg(ops.status());
        return QStringLiteral("ok");
    }

    QString m_Data;
    QString m_Shared;
    // Null until "space" has succeeded.
    QSharedPointer<CSpace> m_Space;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuillmereLocalOps"));
    const QStringList args = QCoreApplication::arguments();
    // Checked before the values are looked up: for a missing option indexOf gives -1, and -1 + 1
    // would pick the program's own path as the folder.
    if (!args.contains(QStringLiteral("--data")) || !args.contains(QStringLiteral("--shared"))) {
        std::cerr << "usage: qm_e2e_localops --data DIR --shared DIR" << std::endl;
        return 2;
    }
    const QString dataDir = args.value(args.indexOf(QStringLiteral("--data")) + 1);
    const QString shared = args.value(args.indexOf(QStringLiteral("--shared")) + 1);
    if (!qmDriverStartDatabase(dataDir))
        return 1;
    regServer()->setLogin(kRegistrationID, kUser, QStringLiteral("reg.example"), 5);
    archiveManager()->setPaths(CPath(QDir(dataDir).filePath(QStringLiteral("versionCache"))),
                               CPath(QDir(dataDir).filePath(QStringLiteral("restored"))));
    archiveManager()->loadPackageTotals(true);
    // Relative paths resolve against the data folder from here on, so both options should be
    // absolute: a relative "out" would now mean "out" inside the data folder.
    QDir::setCurrent(dataDir);
    {
        // The inner block destroys the driver, and with it its hold on the Space, before
        // qmDriverStop shuts the database down.
        CLocalOpsDriver driver(dataDir, shared);
        qmDriverServe(driver);
    }
    qmDriverStop();
    return 0;
}
