// The first step of every boot and the usage text of "--help".
#include "app/CStartUp.h"

#include <cstdio>
#include <memory>

#include <openssl/rand.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CCommandLine.h"
#include "CGlobal.h"
#include "CLog.h"
#include "CPrivateFile.h"
#include "CSettings.h"
#include "CSettingData.h"
#include "CVersionNumber.h"
#include "IniFile/CDistributorFile.h"
#include "RegServerCom/CRegServer.h"
#include "cryptography/CHash.h"
#include "fs/CDir.h"
#include "fs/CFSFilter.h"

QString CStartUp::usageText()
{
    return CCommandLine::usageText(true);
}

bool CStartUp::initKX(bool* helpPrinted)
{
    if (helpPrinted)
        *helpPrinted = false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    seedRandom(unsigned(quint64(now) & 0xffffffffu) ^ unsigned(quint64(now) >> 32));
    const QByteArray dateText = QDateTime::currentDateTime().toString().toUtf8();
    RAND_add(dateText.constData(), dateText.size(), dateText.size());

    if (!setLibraryPaths())
        return false;
    // "--help" is answered before the log or anything else touches the
    // user's folders: it is no setting.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        const QByteArray usage = usageText().toLocal8Bit();
        std::fwrite(usage.constData(), 1, size_t(usage.size()), stdout);
        std::fflush(stdout);
        if (helpPrinted)
            *helpPrinted = true;
        return false;
    }
    log()->applySettings();

    // The DISTRIBUTOR file must be known to the load that moves the default
    // home: it names the installation that belongs there.
    settings()->setDistributorSource(std::make_unique<CDistributorFile>());
    settings()->setArguments(arguments);
    CRegServer::initXRGM();
    log()->applySettings();
    LOG_INFO << "Version:" << CVersionNumber().toString(true);

    const CPath filterFile = filterFileToLoad(settings()->getPath(ESetting::FsFilterFile),
        CSettings::getUserSharedPath(), settings()->getDataPath());
    if (!filterFile.toString().isEmpty())
        fsFilter()->loadFilterFile(filterFile);
    return true;
}

CPath CStartUp::filterFileToLoad(const CPath& configured, const CPath& systemFolder, const CPath& userFolder)
{
    QString filterPath = configured.toString();
    if (filterPath.isEmpty() || QFileInfo::exists(filterPath))
        return configured;
    // The system folder is only read: the empty filter file made for a user
    // who has none goes to the user's data folder.
    if (!systemFolder.toString().isEmpty() && configured.startsWith(systemFolder)) {
        const QString folder = userFolder.toString();
        if (folder.isEmpty())
            return CPath();
        filterPath = QDir(folder).filePath(CSettings::fsFilterFileName());
        if (QFileInfo::exists(filterPath))
            return CPath(filterPath);
        if (!CPrivateFile::makeFolder(folder) || !CPrivateFile::prepareFile(filterPath))
            return CPath();
        return CPath(filterPath);
    }
    const QString parent = QFileInfo(filterPath).absolutePath();
    // One folder level only: a missing folder further up means the
    // setting points somewhere unintended.
    if (!QFileInfo(parent).isDir())
        CDir().mkdir(CPath(parent));
    QFile file(filterPath);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    return CPath(filterPath);
}
