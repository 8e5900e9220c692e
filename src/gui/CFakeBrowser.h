#pragma once

#include <memory>

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QUrl>

#include "app/KXControl.h"
#include "gui/CControlHelper.h"

class CHTTPImpl;

// The web login page where no web view can be shown (the software
// renderer): it fetches the pages itself, shows a plain form with user name
// and password, posts them to the page's address and answers the logic's
// questions about the page from its hidden input elements. For the logic it
// behaves like a browser (pageLoading when a request starts, pageLoaded when
// a page arrived).
class CFakeBrowser : public QObject, public KXBrowser
{
    Q_OBJECT

public:
    // A login page is small; a larger answer is no page of ours.
    static constexpr qint64 kMaxPageSize = 4 * 1024 * 1024;

    explicit CFakeBrowser(const QString& objectName);
    ~CFakeBrowser() override;

    void setEnabled(bool enabled) override { m_Helper->setEnabled(enabled); }
    void setUrl(const char* utf8) override;
    int getWidth() override { return m_Helper->getQmlProperty("width").toInt(); }
    int getHeight() override { return m_Helper->getQmlProperty("height").toInt(); }
    // "" when the last page has no such hidden element (or no page came yet).
    const char* getElementValue(const char* id) override;
    void useViewOf(KXBrowser* other) override;

    QString viewName() const { return m_Helper->objectName(); }
    QUrl currentUrl() const { return m_CurrentUrl; }

    // The hidden input elements of a page: id -> value, as written.
    static QMap<QString, QString> parseHiddenValues(const QString& page);

signals:
    // A request ended: with a page for the logic, or without one (no answer,
    // a refused redirect or an oversized page).
    void doRequestEnded(bool page);

public slots:
    void onSendAuthentication();
    // Posts the credentials as typed (the page's form would send them so).
    void sendCredentials(const QString& userName, const QString& password);
    void onRequestFinished(bool error);

private slots:
    void onDownloadProgress(qlonglong bytes, qlonglong total);

private:
    void load(const QUrl& url);
    void setEngineUrl(const QUrl& url);

    QByteArray m_Value;
    std::unique_ptr<CControlHelper> m_Helper;
    QString m_ObjectName;
    std::unique_ptr<CHTTPImpl> m_Engine;
    QByteArray m_Body;
    QMap<QString, QString> m_HiddenValues;
    QUrl m_CurrentUrl;
    bool m_TooLarge = false;
};
