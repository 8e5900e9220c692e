// The socket client against the program's own local API, running in this
// process on its socket as the program runs it.
#include <memory>
#include <string>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "CSLibTestSupport.h"
#include "api/CHttpApi.h"
#include "api/CHttpApiThread.h"
#include "cslib/CSBufferedInputStream.h"
#include "cslib/CSHTTPInputStream.h"
#include "cslib/CSPipe.h"
#include "cslib/CSSocketInputStream.h"
#include "cslib/CSSocketOutputStream.h"
#include "system/CShellExtensionFiles.h"

namespace cslibpipeapitest {

// The API on its socket in a runtime folder of this test.
class CSPipeApiTest : public CSLibTest
{
protected:
    void SetUp() override
    {
        CSLibTest::SetUp();
        // Whether the variable was set is kept apart from its value, because qgetenv() gives an
        // empty result both for an unset and for an empty one.
        m_HadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_OldRuntime = qgetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(m_Runtime.isValid());
        // The XDG rules want a runtime folder that only its owner can enter.
        ASSERT_EQ(::chmod(QFile::encodeName(m_Runtime.path()).constData(), 0700), 0);
        // Must come before the API starts, since its socket is to lie in this folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_Runtime.path()));
        m_Api = std::make_unique<CHttpApiThread>(QStringLiteral("ApiPipe"));
        ASSERT_TRUE(m_Api->start([](CHttpApi& api) { return api.startPipe(); }));
    }
    void TearDown() override
    {
        // The API ends while the variable still names its folder; only then is the old value put
        // back.
        m_Api.reset();
        if (m_HadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_OldRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        CSLibTest::TearDown();
    }

    // A short fixed place, because a Unix socket's path has to fit in about a hundred bytes.
    QTemporaryDir m_Runtime {QStringLiteral("/tmp/qm-cslib-XXXXXX")};
    bool m_HadRuntime = false;
    QByteArray m_OldRuntime;
    std::unique_ptr<CHttpApiThread> m_Api;
};

TEST_F(CSPipeApiTest, TwoRequestsRunOnOneKeptAliveConnection)
{
    const std::string path = QFile::encodeName(CShellExtensionFiles::pipePath()).toStdString();
    CSPipe* pipe = CSPipe::newPipe();
    pipe->setTimeout(60000);
    pipe->connect(path.c_str());
    EXPECT_STREQ(pipe->identify(), path.c_str());
    // Each of the two streams takes over one reference to the pipe, so it is retained once for
    // each. The test's own reference is released last.
    pipe->retain();
    CSOutputStream* out = CSSocketOutputStream::newStream(pipe);
    pipe->retain();
    CSHTTPInputStream* in =
        CSHTTPInputStream::newStream(CSBufferedInputStream::newStream(CSSocketInputStream::newStream(pipe)));
    // Two different names, so the second answer cannot be mistaken for the first. It is read
    // correctly only if the first body was taken to its last byte.
    for (const char* name : {"no/such.png", "none/either.png"}) {
        SCOPED_TRACE(name);
        out->print("GET /api/qrc?path=");
        out->print(name);
        out->print(" HTTP/1.1\r\nConnection: keep-alive\r\n\r\n");
        // The request has to leave the stream's buffer before the wait for its answer.
        out->flush();
        ASSERT_EQ(csErrorOf([&] {
                      in->readHead();
                      in->readBody();
                  }),
                  0);
        EXPECT_EQ(in->getStatus(), 200);
        EXPECT_STREQ(in->getProtocol()->getCString(), "HTTP/1.1");
        EXPECT_TRUE(in->keepAlive());
        // A missing resource is told in the body, as in ":/no/such.png Not found", with status
        // 200.
        EXPECT_EQ(std::string(in->getBodyData(), in->getBodyLength()), std::string(":/") + name + " Not found");
    }
    in->release();
    out->release();
    pipe->release();
}

} // namespace cslibpipeapitest
