/*
 * Loads the distributor's presets from a signed INI file and lays them over the built-in defaults.
 * Opening picks the newest candidate file, lets CIniFile parse it and check its signature, copies
 * the known keys, and applies the testing overrides last. The finished record is published only at
 * the end, so a refused file leaves the earlier record in place. The raw entries are likewise
 * handed out only after an accepted open.
 */
#include "CDistributorFile.h"

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CGlobal.h"
#include "CSettings.h"
#include "IniFile/CIniFile.h"

namespace {

// Compared with the host file's whole untrimmed text, so even a line break after the name prevents
// a match.
const char kDistributorStatsTestHost[] = "stats-test.quillmere.com";

// The whole file as text up to its first NUL byte; a null text when it is
// missing, unreadable or empty. Nothing is trimmed.
QString distributorReadTestingFile(const QString& name)
{
    QFile file(name);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return QString();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

} // namespace

// Serves as the constructor's default argument, so the build decides unless a caller passes the
// flag itself.
bool CDistributorFile::testingOverridesBuiltIn()
{
#if defined(QM_ENABLE_TESTING_OVERRIDES)
    return true;
#else
    return false;
#endif
}

CDistributorFile::CDistributorFile(const CPath& resourceFolder, bool testingOverrides)
    : m_ResourceFolder(resourceFolder)
    , m_TestingOverrides(testingOverrides)
{
}

// Defined here because the header only declares CIniFile, and unique_ptr needs the full type to
// delete it.
CDistributorFile::~CDistributorFile() = default;

// Returns a path in every case, whether or not a file is there; openDistributorFile tells the two
// apart. The plain name "DISTRIBUTOR" has no dot, does not match the pattern, and is used only
// when no dotted file is found.
CPath CDistributorFile::findDistributorFile() const
{
    const CPath folder = m_ResourceFolder.isEmpty()
        ? CPath(CSettings::resolveAtConstants(QStringLiteral("@resource_path")))
        : m_ResourceFolder;
    QFileInfoList matches = QDir(folder.toString())
                                .entryInfoList(QStringList {QStringLiteral("DISTRIBUTOR.*")}, QDir::Files, QDir::NoSort);
    // Newest first. Equal times fall back to the name, so of DISTRIBUTOR.a and DISTRIBUTOR.b
    // written at the same moment the first wins, whatever order the directory lists them in.
    std::sort(matches.begin(), matches.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime timeA = a.lastModified();
        const QDateTime timeB = b.lastModified();
        if (timeA != timeB)
            return timeA > timeB;
        return a.fileName() < b.fileName();
    });
    CPath path(folder);
    path.append(matches.isEmpty() ? QStringLiteral("DISTRIBUTOR") : matches.first().fileName());
    return path;
}

bool CDistributorFile::openDistributorFile()
{
    // Filled as a local copy, so that the early returns below leave m_Info untouched.
    CDistributorInfo info = CDistributorInfo::defaults();
    const CPath path = findDistributorFile();
    // Read at once, not encrypted, signed: parsing already records the signature status that is
    // tested further down.
    m_File = std::make_unique<CIniFile>(true, path, false, true);
    m_Accepted = false;
    if (m_File->isEmpty()) {
        // Without the file (a build of one's own) the built-in addresses
        // apply; a file that is there but holds nothing is a fault.
        if (!QFileInfo::exists(path.toString()))
            LOG_INFO << "No DISTRIBUTOR file, the built-in server addresses apply:" << path.toString();
        else
            LOG_ERROR << "Failed to open DISTRIBUTOR file" << path.toString();
        return false;
    }
    // A file whose origin cannot be proven might redirect every server
    // request; it presets nothing.
    const int status = m_File->getSignatureStatus();
    if (status != CIniFile::eSignatureValid) {
        LOG_ERROR << "DISTRIBUTOR file ignored, its signature"
                  << (status == CIniFile::eSignatureNone ? "is missing" : "does not verify") << path.toString();
        return false;
    }

    // Pairs each INI key with the record's field through a member pointer; a new preset needs only
    // a row here.
    const struct
    {
        const char* key;
        QString CDistributorInfo::*field;
    } s_Keys[] = {{"code", &CDistributorInfo::code}, {"reg-server-list-url", &CDistributorInfo::regServerListUrl},
        {"reg-server-name", &CDistributorInfo::regServerName}, {"reg-server-url", &CDistributorInfo::regServerUrl},
        {"notification-url", &CDistributorInfo::notificationUrl},
        {"update-program-url", &CDistributorInfo::updateProgramUrl},
        {"log-upload-url", &CDistributorInfo::logUploadUrl}, {"redirector-url", &CDistributorInfo::redirectorUrl},
        {"ping-url", &CDistributorInfo::pingUrl}, {"registration-url", &CDistributorInfo::registrationUrl},
        {"lost-password-url", &CDistributorInfo::lostPasswordUrl},
        {"change-email-url", &CDistributorInfo::changeEmailUrl}};
    for (const auto& entry : s_Keys) {
        // The field's present value is the default, so an absent key keeps the built-in address,
        // while "ping-url=" with nothing after it replaces it with an empty text. The leading
        // slash makes the group empty: "/code" is looked up as group "" and key "code".
        QString& field = info.*(entry.field);
        field = m_File->value(QLatin1Char('/') + QLatin1String(entry.key), field);
    }
    info.code = info.code.toUpper();

    // Runs after the file's keys are copied, so an override wins over them.
    readTestingOverrides(info);
    m_Info = info;
    m_Accepted = true;
    return true;
}

// Both names are relative and so looked up in the working directory. With testing off, their
// presence is only logged and the record stays as it is.
void CDistributorFile::readTestingOverrides(CDistributorInfo& info) const
{
    const QString hostFile = QStringLiteral("_testing_host.txt");
    const QString pathFile = QStringLiteral("_testing_path.txt");
    if (!m_TestingOverrides) {
        if (QFile::exists(hostFile) || QFile::exists(pathFile))
            LOG_WARNING << "testing override files ignored, testing is not enabled:" << QDir::currentPath();
        return;
    }

    const QString host = distributorReadTestingFile(hostFile);
    const QString path = distributorReadTestingFile(pathFile);
    if (!path.isNull()) {
        info.regServerUrl = QStringLiteral("http://") + host + path;
        LOG_WARNING << "testing override" << QDir::current().absoluteFilePath(pathFile)
                    << "sets reg-server-url to" << info.regServerUrl;
    }
    // Independent of the path file: the host file alone is enough to switch these two addresses.
    if (host == QLatin1String(kDistributorStatsTestHost)) {
        const QString base = QStringLiteral("http://") + host;
        info.notificationUrl = base + QStringLiteral("/zorp/kx2as/reg/");
        info.updateProgramUrl = base + QStringLiteral("/zorp/kx2as/upd/update.xml");
        LOG_WARNING << "testing override" << QDir::current().absoluteFilePath(hostFile)
                    << "sets notification-url to" << info.notificationUrl << "and update-program-url to"
                    << info.updateProgramUrl;
    }
}

CSettingEntryList CDistributorFile::entries() const
{
    CSettingEntryList list;
    // After a refusal m_File is still set, for its status and for file(), so the flag is what
    // keeps its entries from being used.
    if (!m_File || !m_Accepted)
        return list;
    // A null group selects the entries of all groups; an empty but non-null one would give only
    // those outside any group.
    const CIniEntryList entries = m_File->childKeys(QString());
    for (const CIniEntry& entry : entries)
        list.append(CSettingEntry {entry.group(), entry.key(), entry.value()});
    return list;
}

int CDistributorFile::getSignatureStatus() const
{
    return m_File ? m_File->getSignatureStatus() : CIniFile::eSignatureNone;
}
