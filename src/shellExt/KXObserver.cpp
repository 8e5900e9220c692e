/*
 * Turns the program's event stream into changes of the cache. A pass connects, asks for overlay
 * events and then stays in the read loop until a stop, a reset or an error. Blocks go through the
 * stream parser, and each event read without error is applied at once. After the loop doWork()
 * decides from the connection state whether to pause before the next pass.
 */
#include "KXObserver.h"

#include "CSException.h"
#include "CSFrame.h"
#include "CShellExtLog.h"
#include "ShellExtCache.h"
#include "ShellExtDocuments.h"
#include "ShellExtEventStream.h"

namespace {
constexpr size_t kBlockSize = 16 * 1024;
} // namespace

KXObserver::KXObserver(ShellExtCache& cache, CShellExtWakeUp& wakeUp, const std::string& pipePath)
    : KXDaemon(cache, wakeUp, pipePath, 0)
{
}

bool KXObserver::doWork()
{
    m_Waiting.store(false);
    try {
        CSFrame frame;
        observe();
    } catch (const CSException& error) {
        passFailed("KXObserver", error.getMessage(), error.getContext());
    } catch (const std::exception& error) {
        passFailed("KXObserver", error.what(), "");
    }
    m_Waiting.store(true);
    checkKXStatus();
    // A requested reset ends the loop in observe() without an error, so the connection is dropped
    // here instead of in passFailed().
    if (m_Connected.load() && m_ResetRequested.load())
        disconnect();
    // True asks for the pause between passes, which wake() can cut short; with the connection
    // still held, the next pass follows directly.
    return !m_Connected.load();
}

void KXObserver::observe()
{
    if (mustQuit())
        return;
    connect();
    const int status = m_Connection.ask(ShellExtConnection::getRequest("/sse?events=overlay"));
    if (status != 200)
        CSException::throwException(CS_CONTEXT("KXObserver::observe"), CS_ERR_CLIENT,
                                    m_Connection.statusText().c_str());
    // The parser lives as long as this stream, so no half-read event is carried over to a new
    // connection.
    ShellExtEventStream stream;
    char block[kBlockSize];
    while (!mustQuit() && !m_ResetRequested.load()) {
        const size_t length = m_Connection.readSome(block, sizeof block);
        // Blocks and events need not line up: one block may complete several events or none, and
        // the parser keeps the rest.
        for (const std::string& text : stream.feed(block, length)) {
            ServerEvent event;
            const std::string error = ShellExtDocuments::readEvent(text, event);
            // A bad event is skipped; the stream itself is still in step.
            if (!error.empty())
                CShellExtLog::message(CShellExtLog::eError, "Event skipped: %s", error.c_str());
            else
                m_Cache.applyEvent(event);
        }
    }
}
