#pragma once

#include <memory>

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include "CPath.h"

class CHttpProtocol;
class CLogArchive;
class CZipper;

// Sends a support request to the support service of the user's registration
// server: the user's contact data and description, facts about the
// installation and, when wanted, the log folder packed into a zip archive.
// Lives on the GUI thread; the Space list and the archive may be prepared on
// a worker thread (the report values and the zip name are guarded).
class CSendLogFiles : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString contactName READ contactName WRITE setContactName)
    Q_PROPERTY(QString contactEmail READ contactEmail WRITE setContactEmail)
    Q_PROPERTY(QString contactTel READ contactTel WRITE setContactTel)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(bool attachLogFiles READ attachLogFiles WRITE setAttachLogFiles)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    enum State { S_Initialized, S_Preparing, S_Prepared, S_Sending, S_Sent, S_Aborted, S_Finished };
    Q_ENUM(State)

    // The keys of the report values.
    enum EReportKey {
        eVersion = 0,
        eOperatingSystem = 1,
        ePortable = 2,
        eLanguage = 3,
        eDeviceName = 4,
        eUserName = 5,
        eRegistrationEmail = 6,
        eSpaceUrls = 7,
        eContactName = 10,
        eContactEmail = 11,
        eContactTel = 12,
        eDescription = 13
    };

    explicit CSendLogFiles(QObject* parent = nullptr);
    ~CSendLogFiles() override;

    QString contactName() const { return reportValue(eContactName); }
    void setContactName(const QString& value) { setReportValue(eContactName, value); }
    QString contactEmail() const { return reportValue(eContactEmail); }
    void setContactEmail(const QString& value) { setReportValue(eContactEmail, value); }
    QString contactTel() const { return reportValue(eContactTel); }
    void setContactTel(const QString& value) { setReportValue(eContactTel, value); }
    QString description() const { return reportValue(eDescription); }
    void setDescription(const QString& value) { setReportValue(eDescription, value); }
    bool attachLogFiles() const;
    void setAttachLogFiles(bool on);
    State state() const;
    QString errorMessage() const;

    // "<id>: <Space URL without password>", one per Space, in the manager's order.
    static QStringList getSpaceList();
    // Fills the report values (with getSpaceList() when spaceLines is empty);
    // contact data set before is dropped.
    void collectInfo(const QStringList& spaceLines = QStringList());
    // Writes info.txt into the log folder and packs the folder into the
    // archive; true at once when no logs are attached.
    bool prepareLogs();
    // Builds the form and starts its upload.
    bool upload();

    // The archive's path (the folder for sending and the current zip name).
    CPath zipPath() const;
    // The label of a report key in info.txt, empty for none.
    static QString reportLabel(int key);
    // The form field of a report key, empty for none.
    static QString formField(int key);

signals:
    void stateChanged(int s);
    void zipProgress(uint total, uint actual, qlonglong bytes, QString fileName);
    void uploadProgress(qlonglong bytesSent, qlonglong bytesTotal);

public slots:
    void onInitialize();
    void onPrepareLogs();
    void onUpload();
    void onAbort();
    void onFinished();

protected slots:
    void onRequestFinished(bool error);
    void onZipError(uint code);

protected:
    // The two ends of prepareLogs() on this object's thread, for a subclass
    // that does the file work in between elsewhere: S_Preparing, a fresh zip
    // name and what the archive is made of; then S_Prepared or S_Aborted.
    CLogArchive beginPrepare();
    void endPrepare(bool ok);

private:
    QString reportValue(int key) const;
    void setReportValue(int key, const QString& value);
    void setState(State state, const QString& message = QString());
    void renewZipName();
    void cleanUp();

    // Guards the report values, the zip name, the file lists and the state.
    mutable QMutex m_Mutex;
    QString m_ZipName;
    QList<CPath> m_AdditionalFiles;
    QMap<int, QString> m_ReportValues;
    bool m_AttachLogFiles = true;
    std::unique_ptr<CZipper> m_Zipper;
    std::unique_ptr<CHttpProtocol> m_Protocol;
    State m_State = S_Initialized;
    QString m_ErrorMessage;
};
