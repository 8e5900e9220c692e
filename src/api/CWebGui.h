#pragma once

#include "api/CHttpResponse.h"

// Serves the files of the browser front end from "webgui/webgui" and the
// program icon as favicon, both below the resource folder. A path that names
// no file gets the front end's index page (it routes on its own); a path that
// would leave the folder (".", "..", also encoded, NUL, control characters, a
// link pointing out) is refused with 404.
class CWebGui : public CHttpResponse
{
    Q_OBJECT

public:
    CWebGui(QHttpRequest* request, QHttpResponse* response, CHttpApi* api);

    // Writes the file (a path below the resource folder); false when it is
    // no readable plain file inside its folder.
    bool serveFile(const QString& folder, const QString& relativePath);

    // The resource folder: the setting's "@resource_path" unless tests set one.
    static QString resourceRoot();

    enum ELookup { eFound, eMissing, eRefused };
    // The file a path names inside the folder, or why there is none. A
    // request path is percent-decoded first (encoded dots and separators
    // count as what they encode); a path of our own is taken as it is.
    static ELookup resolve(const QString& folder, const QString& path, QString* filePath, bool percentDecode = true);

private:
    // What only tests change, through CTestSeam (tests/common/QmTestSeams.h).
    friend class CTestSeam;
    static void setResourceRootForTests(const QString& folder);
};
