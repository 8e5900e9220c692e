/*
 * Answers one request while the object is being constructed. The constructor sorts the path into
 * found, missing or refused with resolve, and serveFile reads the chosen file whole and writes it
 * with status 200. serveFile runs resolve again on the name it is given, so the favicon and the
 * index page pass the same checks as a requested file. The state shared between requests is the
 * root set by tests, read and written under a mutex.
 */
#include "CWebGui.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include "CSettings.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"

namespace {
QMutex s_WebGuiRootMutex;
QString s_WebGuiTestRoot; // guarded by s_WebGuiRootMutex

const char kWebGuiFolder[] = "webgui/webgui";
const char kWebGuiIndex[] = "index.html";
const char kWebGuiIcon[] = "images/icons/icns/quillmere_app_icon.ico";
} // namespace

CWebGui::CWebGui(QHttpRequest* request, QHttpResponse* response, CHttpApi* api)
    : CHttpResponse(request, response, api)
{
    const QString path = request ? request->path() : QString();
    const QString root = resourceRoot();
    const QString webFolder = root + QLatin1Char('/') + QLatin1String(kWebGuiFolder);
    bool served = false;
    bool refused = false;
    if (path == QLatin1String("/favicon.ico")) {
        served = serveFile(root, QLatin1String(kWebGuiIcon));
    } else if (!path.isEmpty() && path != QLatin1String("/")) {
        QString file;
        const ELookup lookup = resolve(webFolder, path, &file);
        refused = lookup == eRefused;
        // A file that is found but cannot be read leaves both flags false, so the request ends at
        // the index page as for a missing file.
        served = lookup == eFound && serveFile(webFolder, file);
    }
    if (!served && !refused)
        served = serveFile(webFolder, QLatin1String(kWebGuiIndex));
    if (!served)
        writeErrorPage(404, path.toUtf8() + " Not found");
}

QString CWebGui::resourceRoot()
{
    {
        QMutexLocker lock(&s_WebGuiRootMutex);
        if (!s_WebGuiTestRoot.isEmpty())
            return s_WebGuiTestRoot;
    }
    return settings()->getResourcePath().toString();
}

void CWebGui::setResourceRootForTests(const QString& folder)
{
    QMutexLocker lock(&s_WebGuiRootMutex);
    s_WebGuiTestRoot = folder;
}

CWebGui::ELookup CWebGui::resolve(const QString& folder, const QString& path, QString* filePath, bool percentDecode)
{
    // Decoding comes before the split, so "%2e%2e%2fa" is seen as "../a" and refused.
    const QByteArray decoded = percentDecode ? QByteArray::fromPercentEncoding(path.toUtf8()) : path.toUtf8();
    QStringList kept;
    for (const QByteArray& part : decoded.split('/')) {
        // Dropping empty parts turns "//a///b/" into "a/b".
        if (part.isEmpty())
            continue;
        if (part == "." || part == "..")
            return eRefused;
        for (const char c : part) {
            // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the
            // control character test without this conversion.
            const auto byte = uchar(c);
            if (byte < 0x20 || byte == 0x7f || c == '\\')
                return eRefused;
        }
        kept << QString::fromUtf8(part);
    }
    if (kept.isEmpty())
        return eMissing;
    const QString relative = kept.join(QLatin1Char('/'));
    const QFileInfo info(folder + QLatin1Char('/') + relative);
    if (!info.exists())
        return eMissing;
    // Both sides are compared with links resolved, and the separator added below keeps a sibling
    // such as "webgui2" from passing as "webgui".
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    // A link may stay inside the folder, never lead out of it.
    if (canonicalFolder.isEmpty() || !canonical.startsWith(canonicalFolder + QLatin1Char('/')))
        return eRefused;
    if (!info.isFile())
        return eMissing;
    if (filePath)
        *filePath = relative;
    return eFound;
}

bool CWebGui::serveFile(const QString& folder, const QString& relativePath)
{
    QHttpResponse* out = response();
    if (!out)
        return false;
    QString file;
    // The name is taken undecoded here: a file called "a%20b" would otherwise be looked up as "a
    // b".
    if (resolve(folder, relativePath, &file, false) != eFound)
        return false;
    QFile input(folder + QLatin1Char('/') + file);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = input.readAll();
    // Nothing has been written yet, so the constructor can still answer with another page.
    if (input.error() != QFileDevice::NoError)
        return false;
    setContentTypeForFile(input.fileName());
    out->writeHead(200);
    out->write(content);
    return true;
}
