#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QRectF>
#include <QStringList>
#include <QUrl>

#include "db/CDBVersion.h"
#include "models/CChoiceRequest.h"
#include "sync/CFilePreviewData.h"

// One file a screen wants to hand on: its entry and version.
class CFileExportInfo
{
    Q_GADGET
public:
    QString fileName;
    QString text;
    int fileID = -1;
    int versionID = -1;
};
Q_DECLARE_METATYPE(CFileExportInfo)

// How screens hand files of a Space to something outside the program: it
// collects the chosen files, makes readable copies of their content in the
// previews folder (downloading what is missing and waiting for it) and passes
// them on. On this desktop no target takes files, so the copies are made and
// the operation ends there; the screens only open a copy with its
// application. It also copies published links to the clipboard and takes
// back a file returning from outside as a new version, after asking.
class CNativeFileExport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool inProgress READ inProgress NOTIFY inProgressChanged)
    Q_PROPERTY(QRectF origin READ origin WRITE setOrigin)

public:
    enum ExportTarget {
        NoTarget = 0,
        Email = 0x1,
        Printer = 0x2,
        ExternalApplication = 0x4,
        PhotoStorageLocation = 0x8,
        Share = 0x10,
        OpenInOfficeEditor = 0x20
    };
    Q_DECLARE_FLAGS(ExportTargets, ExportTarget)
    Q_FLAG(ExportTargets)

    explicit CNativeFileExport(QObject* parent = nullptr);
    ~CNativeFileExport() override;

    bool inProgress() const { return m_Target != NoTarget; }
    QRectF origin() const { return m_Origin; }
    void setOrigin(const QRectF& origin) { m_Origin = origin; }
    // The copies the last preparation made, for the caller.
    QStringList preparedPaths() const { return m_PreparedPaths; }

    Q_INVOKABLE void addFile(uint fileID, uint versionID);
    Q_INVOKABLE void clearFiles();
    Q_INVOKABLE bool supportsOfficeEditor(const QString& fileName, uint fileID) const;
    Q_INVOKABLE ExportTargets supportedExportTargets(const QString& fileName) const;
    Q_INVOKABLE ExportTargets supportedExportTargets(const CFileExportInfo& info) const;
    Q_INVOKABLE ExportTargets supportedExportTargets() const;
    Q_INVOKABLE ExportTargets supportedExportTargets(const QList<CFileExportInfo>& infos) const;
    Q_INVOKABLE void showShareActivities(const QUrl& url);
    Q_INVOKABLE bool deleteFileAfterImport(const QUrl& url) const;

public slots:
    void attachToEmail();
    void sendToPrinter();
    void openInApplication();
    void saveToPhotoStorageLocation();
    void share();
    void openInOfficeEditor();
    void onVersionEntryChanged(const CDBVersion& version);
    void onIncomingUrlReceived(const QUrl& fileUrl);
    void onImportBackConfirmationDone(CChoiceResponse response);

signals:
    void fileUrlToImport(QUrl url);
    void fileUrlsToImport(QList<QUrl> urls);
    void exportFailed();
    void exportFinished();
    void inProgressChanged();
    void urlCopiedToClipboard();

private slots:
    void _q_exportFailed();
    void _q_exportFinished();

private:
    void startExport(ExportTarget target);
    void prepare();
    // False while its content is still being downloaded.
    bool preparePair(const QPair<uint, uint>& pair, bool* drop);
    void finishPreparation();
    void openPreparedCopy();
    void endTarget();

    QList<QPair<uint, uint>> m_Pending;
    QList<CFilePreviewData> m_Prepared;
    QStringList m_PreparedPaths;
    int m_Target = NoTarget;
    uint m_OpenFileID = 0;
    uint m_OpenVersionID = 0;
    QString m_OpenPath;
    QString m_ImportPathAndName;
    QString m_ImportName;
    QRectF m_Origin;
    QUrl m_ShareUrl;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CNativeFileExport::ExportTargets)
