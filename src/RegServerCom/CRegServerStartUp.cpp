// CRegServer: the key store's start, the proposed device name and the
// message fetch of the poller.
#include <QMutexLocker>
#include <QSysInfo>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegistration.h"
#include "cryptography/XRGMCache.h"
#include "cryptography/XRGMStore.h"
#include "fs/CFSVolumeInfo.h"

namespace {
// Proposed when the machine has no host name to offer.
const char kFallbackDeviceName[] = "Linux-Device";
} // namespace

bool CRegServer::initXRGM(XRGMCache* keyStore)
{
    XRGMCache& cache = keyStore ? *keyStore : XRGMCache::instance();
    if (cache.filePath().isEmpty())
        cache.setFilePath(CPath(settings()->resolve(QStringLiteral("@quillmere_home/XRGM.Keys"))));
    XRGMStore store(&cache);
    if (store.initialize())
        return true;
    // The start-up goes on: the key store is asked again when it is needed.
    LOG_CRITICAL << "Unable to initialize XRGM, Error:"
                 << QStringLiteral("%1:%2").arg(store.error().code()).arg(QString::fromUtf8(store.error().message()));
    return false;
}

QString getDefaultDeviceName()
{
    if (settings()->isPortableInstallation()) {
        // The device is the stick the program runs from, wherever it is plugged in.
        const CFSVolumeInfo volume(CSettings::getExecutablePath());
        return QStringLiteral("USB_") + QString::number(volume.getSerialNumber());
    }
    const QString name = QSysInfo::machineHostName().trimmed();
    return name.isEmpty() ? QString::fromLatin1(kFallbackDeviceName) : name;
}

QString CRegServer::getMessage(const QString& distributor, const QString& media, const QString& platform,
                               qint64 lastMessageId, int* result)
{
    QMutexLocker locker(&m_LoginMutex);
    CRegistration registration;
    registration.setRegServerOfLogin(this);
    return registration.getMessage(distributor, media, platform, lastMessageId, result);
}
