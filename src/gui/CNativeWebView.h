#pragma once

#include <memory>

#include <QJSValue>
#include <QMap>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

// The web profile a preview runs in, lent by the binaries that start the web
// engine (the engine's library is linked only there): requests for anything
// but the one file it allows are blocked.
class IPreviewProfile
{
public:
    virtual ~IPreviewProfile() = default;
    // The engine's profile object the page is made with.
    virtual QObject* profile() const = 0;
    virtual void allowOnly(const QUrl& file) = 0;
};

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
    // local files, and no navigation away from it. Set before the view loads;
    // without a registered preview profile such a view loads nothing.
    Q_PROPERTY(bool previewOnly READ previewOnly WRITE setPreviewOnly NOTIFY previewOnlyChanged)

public:
    // The load states the engine reports.
    enum LoadStatus { LoadStarted = 0, LoadStopped = 1, LoadSucceeded = 2, LoadFailed = 3 };

    using PreviewProfileFactory = std::unique_ptr<IPreviewProfile> (*)();

    explicit CNativeWebView(QQuickItem* parent = nullptr);
    ~CNativeWebView() override;

    static void setPreviewProfileFactory(PreviewProfileFactory factory);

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
    // False, with a warning, where no binary registered a preview profile.
    bool makePreviewProfile();

    QMap<QString, QString> m_Elements;
    std::unique_ptr<IPreviewProfile> m_PreviewProfile;
    QPointer<QQuickItem> m_Content;
    QUrl m_PendingUrl;
    bool m_PreviewOnly = false;
};
