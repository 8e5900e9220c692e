#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// The local files handed to the program to be imported into a Space, waiting
// until the user picks the folder: the folder screen shows its upload button
// while importAvailable is true. Files leave the list once imported or when
// they vanish from disk. GUI thread only.
class CFileUrlImportCache : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool importAvailable READ hasFileUrlToImport NOTIFY importAvailableChanged)

public:
    static CFileUrlImportCache* instance();

    Q_INVOKABLE bool hasFileUrlToImport();
    Q_INVOKABLE QString getImportFileName() const;
    Q_INVOKABLE QList<QUrl> getUrls() const { return m_Urls; }
    Q_INVOKABLE bool hasSaveAsFile() const { return m_SaveAs; }
    Q_INVOKABLE void cancelSaveAs();

public slots:
    void onFileUrlToImport(const QUrl& url);
    void onFileUrlsToImport(const QList<QUrl>& urls);
    void onFileVersionImported(uint fileID, const QString& fileName, const QString& importPathAndName);

signals:
    void importAvailableChanged(bool available);

private:
    CFileUrlImportCache();

    bool m_SaveAs = false;
    QList<QUrl> m_Urls;
};
