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
#include <QTextStream>

#include "CGlobal.h"
#include "CLog.h"
#include "CPrivateFile.h"
#include "CSettings.h"
#include "CSettingData.h"
#include "CSettingSources.h"
#include "CVersionNumber.h"
#include "IniFile/CDistributorFile.h"
#include "RegServerCom/CRegServer.h"
#include "cryptography/CHash.h"
#include "fs/CDir.h"
#include "fs/CFSFilter.h"

QString CStartUp::usageText()
{
    QString text;
    QTextStream out(&text);
    out << "Usage: " << QCoreApplication::applicationName() << " [OPTION ...]\n\n"
        << "Runs headless: the local API on its socket and, with http-api-port, on TCP.\n"
        << "Settings (--name=value) may also stand in the INI file (--ini-file).\n\nOptions:\n"
        << QStringLiteral("    --%1%2\n").arg(QStringLiteral("help"), -40).arg(QStringLiteral("Show this text and exit"))
        << QStringLiteral("    %1%2\n")
               .arg(QLatin1String(kRegistrationServerOption) + QStringLiteral("=<address>"), -42)
               .arg(QStringLiteral("Address of the registration server to log in with (http:// or https://)"));
    QStringList names = settings()->getSettingNames();
    names.sort();
    for (const QString& name : qAsConst(names)) {
        const int id = settings()->findSetting(name);
        if (id < 0 || id >= ESetting::Count || !(settingAllowedSources(id) & (1 << int(CSettings::eSourceProgramArgs))))
            continue;
        const CSetting::Type type = g_SettingData[id].type;
        const QString parameter =
            name + QLatin1Char('=') + (type == CSetting::Path ? QStringLiteral("<path>") : QStringLiteral("<value>"));
        QString line = QStringLiteral("    --%1%2").arg(parameter, -40).arg(CSettings::getHelpText(id));
        QStringList choices = CSettings::getChoices(id);
        for (QString& choice : choices)
            choice = choice.trimmed();
        const QString separator = CSettings::getHelpText(id).isEmpty() ? QString() : QStringLiteral(". ");
        if (!choices.isEmpty())
            line += separator + QStringLiteral("Possible values: ") + choices.join(QStringLiteral(", "));
        else if (type == CSetting::Bool)
            line += separator + QStringLiteral("Possible values: true, false");
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out << line << "\n";
    }
    out << "\n";
    out.flush();
    return text;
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
