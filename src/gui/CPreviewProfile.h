#pragma once

#include <memory>

#include <QMutex>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include "gui/CNativeWebView.h"

class QQuickWebEngineProfile;

// The web profile a preview page runs in: off the record, and every request
// but the one for the shown file is blocked, so a previewed page cannot fetch
// stylesheets, fonts, frames or anything else from wherever it points (which
// would tell that server that, and when, the file was looked at). Only the
// binaries that start the web engine link this; they register `make` with
// CNativeWebView::setPreviewProfileFactory.
class CPreviewProfile : public IPreviewProfile
{
public:
    CPreviewProfile();
    ~CPreviewProfile() override;

    static std::unique_ptr<IPreviewProfile> make();

    QObject* profile() const override;
    void allowOnly(const QUrl& file) override;

private:
    class CInterceptor : public QWebEngineUrlRequestInterceptor
    {
    public:
        void interceptRequest(QWebEngineUrlRequestInfo& info) override;
        void setAllowed(const QUrl& file);

    private:
        // The engine may ask from its own thread.
        QMutex m_Mutex;
        QUrl m_Allowed;
    };

    CInterceptor m_Interceptor;
    std::unique_ptr<QQuickWebEngineProfile> m_Profile;
};
