// CRegServer: the addresses of the registration service's web pages.
#include <QUrl>

#include "CSettings.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegistration.h"
#include "misc/CTransferUrl.h"

namespace {

// Each fragment starts with "&" because it is appended to a query that already has parameters. A
// page without a case gives an empty text, so the URL then has no page parameter.
const char* pageParameter(int page)
{
    switch (page) {
    case CRegServer::ePageForum: return "&page=forum";
    case CRegServer::ePageTutorials: return "&page=tutorials";
    case CRegServer::ePageFaq: return "&page=faq";
    case CRegServer::ePageLogin: return "&page=login";
    case CRegServer::ePageInviteUser: return "&page=userinviteuser";
    case CRegServer::ePageRegister: return "&page=register";
    case CRegServer::ePageLostPassword: return "&page=lostpassword";
    case CRegServer::ePageChangeEmail: return "&page=changeemail";
    case CRegServer::ePageDownload: return "&page=download";
    case CRegServer::ePageProviderInfo: return "&page=providerinfo";
    case CRegServer::ePageHelp: return "&page=help";
    default: return "";
    }
}

// A value cannot end its parameter or start another one.
QString webPageValue(const QString& value)
{
    // Percent-encoding yields plain ASCII, so Latin-1 loses nothing: "a&b" becomes "a%26b".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QString CRegServer::getWebPageUrl(int page, int width, int height, const QString& regServerName,
                                  const QString& distributor, const QString& cookie) const
{
    // Arguments left empty fall back to the current server, distributor and cookie; the provider
    // page ignores the server and distributor passed in.
    QString server = regServerName;
    QString distributorCode = distributor;
    if (page == ePageProviderInfo) {
        // The provider of this program, whoever is logged in.
        server = settings()->getRegServerName();
        distributorCode = settings()->getDistributorCode();
    } else {
        if (server.isEmpty())
            server = getRegServerName();
        if (distributorCode.isEmpty())
            distributorCode = getDistributor();
    }
    const QString cookieValue = cookie.isEmpty() ? getAuthServiceCookie() : cookie;

    // All four values go into a single arg() call, which fills the markers in one pass. With
    // chained calls, the "%20" of an encoded blank in one value could be taken for a marker by the
    // next call.
    QString url = QStringLiteral("%1?lang=%2&distr=%3&platf=%4")
                      .arg(getRedirectorUrl(server).asString(), webPageValue(CRegistration::currentLocaleName()),
                           webPageValue(distributorCode), webPageValue(CSettings::getWindowsVersion()));
    // A size is sent only when both sides are given; 800 and 0 add nothing.
    if (width != 0 && height != 0)
        url += QStringLiteral("&size=%1x%2").arg(width).arg(height);
    if (!cookieValue.isEmpty())
        url += QStringLiteral("&cookie=") + webPageValue(cookieValue);
    return url + QLatin1String(pageParameter(page));
}
