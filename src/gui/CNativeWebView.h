#pragma once

#include <QJSValue>
#include <QMap>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

// A web page in the window (login and registration pages, previews). After
// each successful load the values of the page's hidden input fields are
// collected by element id; loadFinished tells the outcome. The page itself
// is shown by the platform's web engine view, made from a QML file built into
// the program.
class CNativeWebView : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    // A file shown as it is (previews): no scripts, no remote loads, no other
    // local files, and no navigation away from it. Set before the view loads.
    Q_PROPERTY(bool previewOnly READ previewOnly WRITE setPreviewOnly NOTIFY previewOnlyChanged)

public:
    // The load states the engine reports.
    enum LoadStatus { LoadStarted = 0, LoadStopped = 1, LoadSucceeded = 2, LoadFailed = 3 };

    explicit CNativeWebView(QQuickItem* parent = nullptr);

    QUrl url() const;
    void setUrl(const QUrl& url);
    QQuickItem* content() const { return m_Content; }
    bool previewOnly() const { return m_PreviewOnly; }
    void setPreviewOnly(bool on);

    Q_INVOKABLE QString getElementValue(const QString& id) const { return m_Elements.value(id); }
    // The engine keeps its own cache: nothing to clear here.
    Q_INVOKABLE void clearCache() { }
    // The script that gathers the hidden inputs of a page as {id: value}.
    static QString hiddenInputScript();

signals:
    void urlChanged();
    void previewOnlyChanged();
    void loadFinished(bool ok);

public slots:
    // From the content: the engine's load status of the page.
    void onLoadingChanged(int status);
    void onJavaScriptResultReceived(const QJSValue& result);

protected:
    void componentComplete() override;

private:
    QMap<QString, QString> m_Elements;
    QPointer<QQuickItem> m_Content;
    QUrl m_PendingUrl;
    bool m_PreviewOnly = false;
};
