/*
 * Sets up a web engine profile that keeps its data in memory and asks an interceptor about its
 * requests. allowOnly() names the one file to let through. Until it has been given a local file,
 * the interceptor blocks everything.
 */
#include "CPreviewProfile.h"

#include <QQuickWebEngineProfile>
#include <QWebEngineUrlRequestInfo>

namespace {

QUrl withoutFragment(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

} // namespace

CPreviewProfile::CPreviewProfile()
    : m_Profile(std::make_unique<QQuickWebEngineProfile>())
{
    // Nothing of a preview is kept: no cache, cookies or storage on disk.
    m_Profile->setOffTheRecord(true);
    m_Profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    m_Profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    m_Profile->setUrlRequestInterceptor(&m_Interceptor);
}

CPreviewProfile::~CPreviewProfile()
{
    // The profile holds a plain pointer to the interceptor, so it is detached before the members
    // are destroyed.
    m_Profile->setUrlRequestInterceptor(nullptr);
}

std::unique_ptr<IPreviewProfile> CPreviewProfile::make()
{
    return std::make_unique<CPreviewProfile>();
}

QObject* CPreviewProfile::profile() const
{
    return m_Profile.get();
}

void CPreviewProfile::allowOnly(const QUrl& file)
{
    m_Interceptor.setAllowed(file);
}

void CPreviewProfile::CInterceptor::setAllowed(const QUrl& file)
{
    QMutexLocker lock(&m_Mutex);
    // Any other URL empties the allowance, which blocks all requests. A file "a.html#top" is kept
    // as "a.html", so jumps within the page still match; a query is not removed and would not.
    m_Allowed = file.isLocalFile() ? withoutFragment(file) : QUrl();
}

void CPreviewProfile::CInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    QMutexLocker lock(&m_Mutex);
    if (m_Allowed.isEmpty() || withoutFragment(info.requestUrl()) != m_Allowed)
        info.block(true);
}
