/*
 * Collects facts about the installation and the user's contact data, packs the logs into a zip
 * archive and posts both as one multipart form. collectInfo() fills the value map, the setters add
 * the contact data, prepareLogs() writes the archive and upload() sends it, while setState()
 * reports progress and errors. The values, the zip name and the state share one mutex that is not
 * recursive, so a method holding it must not call another that locks. The outcome of an upload
 * arrives later, in onRequestFinished().
 */
#include "CSendLogFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSettings.h"
#include "CVersionNumber.h"
#include "RegServerCom/CRegServer.h"
#include "app/CLogArchive.h"
#include "app/CTranslations.h"
#include "app/CZipper.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "misc/CTransferUrl.h"
#include "transfer/CHttpProtocol.h"
#include "transfer/CMultipartFormData.h"

namespace {

// The archive gets a folder beside logFolder(), not inside it, so packing the logs does not take
// in the archive being written.
CPath sendFolder()
{
    return CPath(settings()->resolve(QStringLiteral("@data_path/logsForSend/")));
}

CPath logFolder()
{
    return CPath(settings()->resolve(QStringLiteral("@data_path/logs/")));
}

} // namespace

CSendLogFiles::CSendLogFiles(QObject* parent)
    : QObject(parent)
{
    renewZipName();
}

// Defined here because the header only declares CZipper and CHttpProtocol, and their unique_ptr
// members need the complete types for destruction.
CSendLogFiles::~CSendLogFiles() = default;

void CSendLogFiles::renewZipName()
{
    // The two-argument arg() puts the time in %1 and the prefix in %2, so the prefix comes first.
    // The time counts whole seconds: two names made within one second are equal.
    const QString name = QStringLiteral("%2-logs_%1.zip")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")),
                                  QStringLiteral("quillmere"));
    QMutexLocker lock(&m_Mutex);
    m_ZipName = name;
}

CPath CSendLogFiles::zipPath() const
{
    QMutexLocker lock(&m_Mutex);
    return CPath(sendFolder()).append(m_ZipName);
}

// The four contact keys have no label here and give an empty string.
QString CSendLogFiles::reportLabel(int key)
{
    switch (key) {
    case eVersion: return tr("Version:");
    case eOperatingSystem: return tr("Operating System:");
    case ePortable: return tr("USB:");
    case eLanguage: return tr("Language:");
    case eDeviceName: return tr("Device Name:");
    case eUserName: return tr("Username:");
    case eRegistrationEmail: return tr("Registration Email:");
    case eSpaceUrls: return tr("Space URLS:", "SPACEFOLDER");
    default: return QString();
    }
}

// eSpaceUrls has no field, so upload() leaves the Space list out of the form.
QString CSendLogFiles::formField(int key)
{
    switch (key) {
    case eVersion: return QStringLiteral("version");
    case eOperatingSystem: return QStringLiteral("OS");
    case ePortable: return QStringLiteral("usb");
    case eLanguage: return QStringLiteral("language");
    case eDeviceName: return QStringLiteral("deviceName");
    case eUserName: return QStringLiteral("userName");
    case eRegistrationEmail: return QStringLiteral("registrationEmail");
    case eContactName: return QStringLiteral("contactPerson");
    case eContactEmail: return QStringLiteral("contactEmail");
    case eContactTel: return QStringLiteral("contactTel");
    case eDescription: return QStringLiteral("description");
    default: return QString();
    }
}

QString CSendLogFiles::reportValue(int key) const
{
    QMutexLocker lock(&m_Mutex);
    // A key that was not set gives an empty string, as QMap::value() inserts nothing.
    return m_ReportValues.value(key);
}

void CSendLogFiles::setReportValue(int key, const QString& value)
{
    QMutexLocker lock(&m_Mutex);
    m_ReportValues.insert(key, value);
}

bool CSendLogFiles::attachLogFiles() const
{
    QMutexLocker lock(&m_Mutex);
    return m_AttachLogFiles;
}

void CSendLogFiles::setAttachLogFiles(bool on)
{
    QMutexLocker lock(&m_Mutex);
    m_AttachLogFiles = on;
}

CSendLogFiles::State CSendLogFiles::state() const
{
    QMutexLocker lock(&m_Mutex);
    return m_State;
}

QString CSendLogFiles::errorMessage() const
{
    QMutexLocker lock(&m_Mutex);
    return m_ErrorMessage;
}

void CSendLogFiles::setState(State state, const QString& message)
{
    bool changed = false;
    {
        QMutexLocker lock(&m_Mutex);
        // Each change of state also replaces the message, so a call without one clears the error
        // of an earlier attempt.
        m_ErrorMessage = message;
        changed = state != m_State;
        m_State = state;
    }
    // The signal goes out after the lock is released: a directly connected slot may call state()
    // or errorMessage(), which lock the same mutex and would otherwise deadlock.
    if (changed)
        emit stateChanged(state);
}

void CSendLogFiles::onInitialize()
{
    // A repeated call replaces both helpers; destroying the old ones also ends their connections.
    m_Protocol = std::make_unique<CHttpProtocol>();
    m_Zipper = std::make_unique<CZipper>();
    bool connected = connect(m_Protocol.get(), &CHttpProtocol::requestFinished, this, &CSendLogFiles::onRequestFinished);
    // The operator &= does not short-circuit, so the later connections are still made when an
    // earlier one fails.
    connected &= bool(connect(m_Protocol.get(), &CHttpProtocol::uploadProgress, this, &CSendLogFiles::uploadProgress));
    connected &= bool(connect(m_Zipper.get(), &CZipper::zipProgress, this, &CSendLogFiles::zipProgress));
    connected &= bool(connect(m_Zipper.get(), &CZipper::error, this, &CSendLogFiles::onZipError));
    KX_ASSERT_TEXT(connected, "connect_result");
    setState(S_Initialized);
}

QStringList CSendLogFiles::getSpaceList()
{
    QStringList lines;
    if (!spaceManagerExists())
        return lines;
    CSpaceManager* spaces = spaceManager();
    for (quint32 id : spaces->getSpaceIDs()) {
        const QSharedPointer<CSpace> space = spaces->getSpace(id);
        // A null Space is skipped. The URL is inserted last, so that an escape such as %20 in it
        // is not taken for a place marker by a later arg().
        if (space)
            lines << QStringLiteral("%1: %2").arg(id).arg(space->getSpaceURL().toString(QUrl::RemovePassword));
    }
    return lines;
}

void CSendLogFiles::collectInfo(const QStringList& spaceLines)
{
    const QStringList lines = spaceLines.isEmpty() ? getSpaceList() : spaceLines;
    CRegServer* login = regServer();
    // The values are gathered in a local map without the lock, then put in place in one step, so a
    // reader sees either the old set or the new one.
    QMap<int, QString> values;
    // Each Space gets its own indented line: the lines a and b become newline, tab, a, newline,
    // tab, b.
    values.insert(eSpaceUrls, QStringLiteral("\n\t") + lines.join(QStringLiteral("\n\t")));
    values.insert(eDeviceName, getDefaultDeviceName());
    values.insert(eUserName, login->getUserName());
    values.insert(eRegistrationEmail, login->getEffectiveEmail());
    values.insert(ePortable, settings()->isPortableInstallation() ? QStringLiteral("true") : QStringLiteral("false"));
    values.insert(eOperatingSystem, CSettings::getWindowsVersion());
    values.insert(eLanguage, CTranslations::instance()->currentLocaleName());
    values.insert(eVersion, CVersionNumber().toString(true));
    QMutexLocker lock(&m_Mutex);
    m_ReportValues = values;
    m_AttachLogFiles = true;
    m_AdditionalFiles.clear();
}

bool CSendLogFiles::prepareLogs()
{
    // Without attached logs the state stays as it is, and upload() will not look for an archive.
    if (!attachLogFiles())
        return true;
    const CLogArchive archive = beginPrepare();
    // The file work runs without the mutex, so the getters stay usable meanwhile. The zipper comes
    // from onInitialize(), which must have run before.
    const bool ok = archive.write(m_Zipper.get());
    endPrepare(ok);
    return ok;
}

CLogArchive CSendLogFiles::beginPrepare()
{
    // The name is renewed before the values are read: the slot that runs
    // prepareLogs() from the QML takes no lock of its own around it.
    setState(S_Preparing);
    // renewZipName() takes the mutex itself, so it must be called before the lock below.
    renewZipName();
    QMutexLocker lock(&m_Mutex);
    // The path is put together here because zipPath() would lock the mutex a second time.
    return CLogArchive(m_ReportValues, m_AdditionalFiles, logFolder(), CPath(sendFolder()).append(m_ZipName));
}

void CSendLogFiles::endPrepare(bool ok)
{
    if (ok)
        setState(S_Prepared);
    else
        setState(S_Aborted, tr("Failed to prepare zip file."));
}

bool CSendLogFiles::upload()
{
    QMap<int, QString> values;
    bool attach = false;
    {
        // Works on a copy of the values, so that the lock is not held while the archive is read
        // and the request is started.
        QMutexLocker lock(&m_Mutex);
        values = m_ReportValues;
        attach = m_AttachLogFiles;
    }
    CMultipartFormData form;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString field = formField(it.key());
        // Keys without a form field are skipped; the other values are HTML-escaped before they
        // enter the form.
        if (!field.isEmpty())
            form.addText(field, it.value().toHtmlEscaped());
    }
    // The support service tells the program's requests from its web form's.
    form.addText(QStringLiteral("sentByKXClient"), QStringLiteral("yes"));
    if (attach) {
        // Opens the archive under the name of the latest beginPrepare(), so prepareLogs() must
        // have succeeded first. readAll() then holds the whole archive in memory.
        QFile archive(zipPath().toString());
        if (!archive.open(QIODevice::ReadOnly)) {
            if (m_Protocol && m_Protocol->isRunning())
                m_Protocol->engine()->abort();
            setState(S_Aborted, tr("Failed to read zip file."));
            return false;
        }
        form.addFile(QStringLiteral("fileUpload_1"), QStringLiteral("%1-logs.zip").arg(QStringLiteral("Quillmere")),
                     QStringLiteral("application/zip"), archive.readAll());
    }
    form.setClosed(true);
    // Must come before S_Sending is set, because onInitialize() sets S_Initialized.
    if (!m_Protocol)
        onInitialize();
    // Set before the request starts, so that a result arriving at once is not overwritten by
    // S_Sending.
    setState(S_Sending);
    m_Protocol->uploadSupportForm(form, CTransferUrl::makeLogUploadUrl(), 0);
    // True means only that the upload was started; S_Sent or S_Aborted follows from
    // onRequestFinished().
    return true;
}

void CSendLogFiles::onPrepareLogs()
{
    prepareLogs();
}

void CSendLogFiles::onUpload()
{
    upload();
}

void CSendLogFiles::onAbort()
{
    cleanUp();
}

void CSendLogFiles::onFinished()
{
    cleanUp();
}

void CSendLogFiles::cleanUp()
{
    // A running request is stopped before its archive is deleted.
    if (m_Protocol && m_Protocol->isRunning())
        m_Protocol->engine()->abort();
    disconnect(this, nullptr, this, nullptr);
    // zipPath() locks the mutex, so it is called before the lock at the end. Only the archive with
    // the current name is removed.
    const QString archive = zipPath().toString();
    if (QFileInfo::exists(archive))
        QFile::remove(archive);
    QMutexLocker lock(&m_Mutex);
    m_AdditionalFiles.clear();
}

void CSendLogFiles::onRequestFinished(bool error)
{
    // m_Protocol is set here, since this slot is connected to its signal. The status is read for
    // the log on success too.
    const CHttpStatus status = m_Protocol->getStatus();
    LOG_DEBUG << status;
    if (error)
        setState(S_Aborted, tr("Failed to upload: %1").arg(status.m_ErrorText));
    else
        setState(S_Sent);
}

void CSendLogFiles::onZipError(uint code)
{
    LOG_CRITICAL << "zip error" << code;
    // Takes the same end state as a failed upload, so a listener needs to handle only S_Aborted
    // and errorMessage().
    setState(S_Aborted, tr("Zip error: %1").arg(code));
}
