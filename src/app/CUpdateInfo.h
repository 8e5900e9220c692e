#pragma once

#include <memory>

#include <QObject>
#include <QUrl>

#include "CVersionNumber.h"

class CHttpProtocol;

// Finds out whether a newer version of the program is offered: asks the
// registration server's update service for its small XML document (newest
// version, download page, whether to offer), compares it with the program's
// own version and with the one the user chose to ignore, and then shows a
// one-line message and, where an update is to be offered, asks for the update
// dialog. A QML object on the GUI thread.
class CUpdateInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    // Why a check is in effect.
    enum ECheckState { eNoCheck = 0, eAutomaticCheck = 1, eUserCheck = 2 };

    explicit CUpdateInfo(QObject* parent = nullptr);
    ~CUpdateInfo() override;

    QString message() const { return m_Message; }
    int checkState() const { return m_CheckState; }

    Q_INVOKABLE QUrl getUrl() const;
    Q_INVOKABLE void initialize();

    // Whether an address may be offered for the download: http and https only.
    static bool isOfferableUrl(const QUrl& url);

signals:
    void messageChanged();
    void showDialog(QString html);

public slots:
    void onCheckForUpdates();
    void onDontShowAgainClick(bool check);

protected slots:
    void onRequestFinished(bool error);
    void onUpdateAvailableChanged();

private:
    void requestUpdateDocument();
    void evaluate(const QByteArray& body);
    void offer(const QString& urlText);
    void noUpdate();
    void setMessage(const QString& message);
    static bool updateAvailable();
    static bool clientVersionExpired();

    QUrl m_Url;
    std::unique_ptr<CHttpProtocol> m_Protocol;
    CVersionNumber m_NewestVersion;
    int m_CheckState = eAutomaticCheck;
    QString m_Message;
};
