#include "gui/CFileUrlImportCache.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "models/CApplicationThread.h"
#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"

namespace {
// The list of names in the notice ends with "..." once it is longer than this.
constexpr int kImportCacheNamesLength = 25;
} // namespace

CFileUrlImportCache* CFileUrlImportCache::instance()
{
    static CFileUrlImportCache* const s_Instance = CApplicationThread::adopt(new CFileUrlImportCache);
    return s_Instance;
}

CFileUrlImportCache::CFileUrlImportCache()
{
    const bool connected = connect(CSwitchBoard::instance(), &CSwitchBoard::fileVersionImported, this,
        &CFileUrlImportCache::onFileVersionImported, Qt::QueuedConnection);
    KX_ASSERT(connected);
}

void CFileUrlImportCache::onFileUrlToImport(const QUrl& url)
{
    onFileUrlsToImport(QList<QUrl>() << url);
}

void CFileUrlImportCache::onFileUrlsToImport(const QList<QUrl>& urls)
{
    KX_ASSERT(!urls.isEmpty());
    if (urls.isEmpty())
        return;
    m_Urls = urls;
    emit importAvailableChanged(true);

    CAlertRequest alert;
    alert.setTitle(urls.size() == 1 ? tr("Incoming File") : tr("Incoming Files (%1)").arg(urls.size()));
    alert.setText(tr("'%1' ready for upload.\nChoose the location and press the upload button to import.")
                      .arg(getImportFileName()));
    alert.standardButtons = CNativeButtonDialog::Ok;
    CNativeAlertManager::instance()->showAlert(alert);
}

QString CFileUrlImportCache::getImportFileName() const
{
    QString text;
    for (int i = 0; i < m_Urls.size(); ++i) {
        text += QFileInfo(m_Urls.at(i).toLocalFile()).fileName();
        if (i == m_Urls.size() - 1)
            return text;
        text += QLatin1Char(',');
        if (text.size() > kImportCacheNamesLength)
            return text + QLatin1String("...");
    }
    return text;
}

bool CFileUrlImportCache::hasFileUrlToImport()
{
    if (m_Urls.isEmpty())
        return false;
    for (int i = m_Urls.size() - 1; i >= 0; --i)
        if (!QFileInfo::exists(m_Urls.at(i).toLocalFile()))
            m_Urls.removeAt(i);
    if (!m_Urls.isEmpty())
        return true;
    emit importAvailableChanged(false);
    return false;
}

void CFileUrlImportCache::cancelSaveAs()
{
    m_Urls.clear();
    m_SaveAs = false;
    emit importAvailableChanged(false);
}

void CFileUrlImportCache::onFileVersionImported(uint fileID, const QString& fileName, const QString& importPathAndName)
{
    Q_UNUSED(fileID)
    Q_UNUSED(fileName)
    m_SaveAs = false;
    if (!m_Urls.isEmpty()) {
        const QUrl url = QUrl::fromLocalFile(importPathAndName);
        if (url.isValid() && m_Urls.removeAll(url) > 0 && m_Urls.isEmpty())
            emit importAvailableChanged(false);
    }
    hasFileUrlToImport();
}
