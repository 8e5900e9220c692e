// The extension's requests against the program's own local API, running in
// this process on its socket: the menu action is taken as the extension
// sends it (a POST form), and without a logged-in user every command is
// refused with a status the extension reports.
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CSThread.h"
#include "CShellExtFiles.h"
#include "ShellExtConnection.h"
#include "ShellExtTestSupport.h"
#include "api/CHttpApi.h"
#include "api/CHttpApiThread.h"

TEST(ShellExtProgramApiTest, TheProgramTakesTheMenuActionAsAPostFormAndRefusesCommandsBeforeTheLogin)
{
    QTemporaryDir runtime(QStringLiteral("/tmp/qm-shp-XXXXXX"));
    ASSERT_TRUE(runtime.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    CShellExtEnv env;
    env.set("XDG_RUNTIME_DIR", runtime.path().toStdString());
    auto api = std::make_unique<CHttpApiThread>(QStringLiteral("ApiPipe"));
    ASSERT_TRUE(api->start([](CHttpApi& server) { return server.startPipe(); }));
    ASSERT_EQ(CSStartup(), nullptr);
    {
        ShellExtConnection connection;
        connection.open(CShellExtFiles::pipePath(), 60000);
        struct CCase
        {
            std::string request;
            int status;
        };
        const CCase cases[] = {
            // A GET of the action is refused for its method, the extension's
            // POST only for the missing login.
            {ShellExtConnection::getRequest("/api/contextMenuAction?id=1&path=%2Ftmp"), 405},
            {ShellExtConnection::postRequest("/api/contextMenuAction", "id=1&path=%2Ftmp"), 401},
            {ShellExtConnection::getRequest("/api/getServerInfo"), 401},
        };
        for (const CCase& exchange : cases) {
            SCOPED_TRACE(exchange.request);
            EXPECT_EQ(connection.ask(exchange.request), exchange.status);
            EXPECT_FALSE(connection.readBody().empty());
        }
    }
    CSShutdown();
    api.reset();
}
