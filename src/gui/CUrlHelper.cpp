/*
 * Turns file URLs into local paths and back for the QML, finds the documents folder and hands
 * links to the desktop. The conversions share one rule: unsuitable input raises an assertion and
 * yields an empty result, which the caller has to test for. The GUI form and the list form are
 * both built on localFileUrlToString(), so they keep that rule too.
 */
#include "CUrlHelper.h"

#include <QDesktopServices>
#include <QStandardPaths>

#include "CGlobal.h"
#include "CPath.h"

QString CUrlHelper::localFileUrlToString(const QUrl& url) const
{
    if (url.isEmpty() || !url.isLocalFile()) {
        KX_ASSERT(!url.isEmpty() && url.isLocalFile());
        return QString();
    }
    return url.toLocalFile();
}

QString CUrlHelper::localFileUrlToGuiString(const QUrl& url) const
{
    const QString local = localFileUrlToString(url);
    return local.isEmpty() ? QString() : CPath(local).toString();
}

QStringList CUrlHelper::localFileUrlsToString(const QList<QUrl>& urls) const
{
    // One entry per URL, in the same order: a URL that is no local file leaves an empty string in
    // its place.
    QStringList paths;
    for (const QUrl& url : urls)
        paths << localFileUrlToString(url);
    return paths;
}

QUrl CUrlHelper::localFileUrlFromString(const QString& path) const
{
    if (path.isEmpty()) {
        KX_ASSERT(!path.isEmpty());
        return QUrl();
    }
    const QUrl result = QUrl::fromLocalFile(path);
    if (!result.isLocalFile()) {
        KX_ASSERT(result.isLocalFile());
        return QUrl();
    }
    return result;
}

QUrl CUrlHelper::getDocumentsFolder() const
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    if (locations.isEmpty()) {
        KX_ASSERT(locations.count() > 0);
        return QUrl();
    }
    return QUrl::fromLocalFile(locations.first());
}

bool CUrlHelper::openUrl(const QUrl& url) const
{
    return QDesktopServices::openUrl(url);
}
