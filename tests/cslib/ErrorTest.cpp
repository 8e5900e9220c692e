// Errors as exceptions: guarded scopes, the release stack in its order and
// within its limits, the texts of an error, the log of uncaught ones.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CSLibTestSupport.h"
#include "cslib/CSCallFrame.h"
#include "cslib/CSLog.h"
#include "cslib/CSReleaser.h"

namespace cslibexceptiontest {

class CSErrorTest : public CSLibTest
{
protected:
    int m_Destroyed = 0;
};

// A C++ object that counts its destruction.
struct CSLocal
{
    // Ordinary C++ unwinding destroys this object, not the thread's release stack, so its counter
    // shows whether both kinds of cleanup happen, and how often.
    explicit CSLocal(int* destroyed) : m_Destroyed(destroyed) {}
    ~CSLocal() { ++*m_Destroyed; }
    int* m_Destroyed;
};

TEST_F(CSErrorTest, NestedScopesRunOnlyTheInnerHandlerAndReleaseWhatItsScopeHeld)
{
    // The names tell where each object is held: one between the two scopes, one inside the inner
    // scope.
    auto* between = new CSCountedItem(&m_Destroyed);
    auto* inside = new CSCountedItem(&m_Destroyed);
    int localsDestroyed = 0;
    int innerHandled = 0;
    int outerHandled = 0;
    try {
        CSFrame outer;
        CSReleaser holdBetween(CSReleaser::eRelease, between);
        CSLocal local(&localsDestroyed);
        try {
            CSFrame inner;
            CSReleaser holdInside(CSReleaser::eRelease, inside);
            CSException::throwCoreError(CS_CONTEXT("CSErrorTest::inner"), CS_ERR_BAD_FILE_TYPE);
        } catch (const CSException& error) {
            ++innerHandled;
            EXPECT_EQ(error.getErrorCode(), CS_ERR_BAD_FILE_TYPE);
            // The thread object keeps the error too, and it must agree with the one that was
            // caught.
            EXPECT_EQ(m_Self->getException().getErrorCode(), CS_ERR_BAD_FILE_TYPE);
            // Released before the handler runs; the outer scope's object stays.
            EXPECT_EQ(m_Destroyed, 1);
            EXPECT_EQ(localsDestroyed, 0);
        }
        // The inner error has passed, yet the outer guard still holds its one reference.
        EXPECT_EQ(between->getRefCount(), 1);
    } catch (const CSException&) {
        ++outerHandled;
    }
    EXPECT_EQ(innerHandled, 1);
    EXPECT_EQ(outerHandled, 0);
    // The outer block ends without an error, and its guard releases the second object on the way
    // out.
    EXPECT_EQ(m_Destroyed, 2);
    EXPECT_EQ(localsDestroyed, 1);
}

TEST_F(CSErrorTest, AReraisedErrorDestroysALocalBetweenTheScopesOnce)
{
    auto* between = new CSCountedItem(&m_Destroyed);
    int localsDestroyed = 0;
    int handled = 0;
    try {
        CSFrame outer;
        CSReleaser holdBetween(CSReleaser::eRelease, between);
        CSLocal local(&localsDestroyed);
        try {
            CSFrame inner;
            CSException::throwException(CS_CONTEXT("CSErrorTest::inner"), CS_ERR_CLIENT, "inner");
        } catch (const CSException&) {
            // Raises the caught error again after the inner scope has ended, so the outer scope is
            // the one that has to clean up.
            throw;
        }
    } catch (const CSException& error) {
        ++handled;
        EXPECT_STREQ(error.getMessage(), "inner");
        // Both objects between the scopes are gone before this handler runs; the checks after it
        // show that neither is destroyed a second time.
        EXPECT_EQ(localsDestroyed, 1);
        EXPECT_EQ(m_Destroyed, 1);
    }
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(localsDestroyed, 1);
    EXPECT_EQ(m_Destroyed, 1);
}

// Opens scopes until one is refused; the depth reached.
int nest(int depth, int* refusedAt)
{
    try {
        // The scope is opened inside the try block, so a refusal is caught by the same call that
        // asked for it.
        CSFrame frame;
        // Nothing but a refused scope ends this recursion.
        nest(depth + 1, refusedAt);
    } catch (const CSException& error) {
        // The depth counts from 0, so depth + 1 is the number of the scope that was refused. The
        // error stops here and the calls above return normally; the test for 0 keeps the first
        // value in any case.
        if (error.getErrorCode() == CS_ERR_JUMP_OVERFLOW && !*refusedAt)
            *refusedAt = depth + 1;
    }
    return depth;
}

TEST_F(CSErrorTest, BothStackLimitsRaise)
{
    int refusedAt = 0;
    nest(0, &refusedAt);
    // kMaxDepth scopes open, and the next one is refused.
    EXPECT_EQ(refusedAt, CSFrame::kMaxDepth + 1);

    // The 201st entry is refused; what it would have held is released at once.
    std::vector<std::unique_ptr<CSReleaser>> held;
    // The guards live in a vector outside the body, so they outlast the scope that csErrorOf
    // opens. That is how the test can look at them after the unwinding.
    const int code = csErrorOf([&] {
        // The condition is <=, one round more than the stack has room for. With room for 200, the
        // round with i = 200 makes the 201st guard, whose constructor raises before push_back is
        // reached; 200 guards are left in the vector.
        for (int i = 0; i <= CSThread::kReleaseStackSize; ++i)
            held.push_back(std::make_unique<CSReleaser>(CSReleaser::eRelease, new CSCountedItem(&m_Destroyed)));
    });
    EXPECT_EQ(code, CS_ERR_RELEASE_OVERFLOW);
    EXPECT_EQ(static_cast<int>(held.size()), CSThread::kReleaseStackSize);
    // The scope's unwinding released the others once; their guards act no more.
    EXPECT_EQ(m_Destroyed, CSThread::kReleaseStackSize + 1);
    // Destroying the guards must not release their objects a second time, so the count stays at
    // 201.
    held.clear();
    EXPECT_EQ(m_Destroyed, CSThread::kReleaseStackSize + 1);
}

TEST_F(CSErrorTest, ContextsAndMessages)
{
    // Each row raises one error and lists what must come out. The context has the form
    // name(file:line): the name loses its parameter list and the path its folders, so
    // "CSPipe::connect(const char*)" in "/src/x/CSPipe.cpp" at 173 becomes
    // "CSPipe::connect(CSPipe.cpp:173)". Without a name only file:line is left, without a file the
    // brackets are empty, and with neither the context is empty. An OS error uses the errno value
    // itself as its code.
    struct Row
    {
        const char* name;
        std::function<void()> raise;
        int code;
        const char* context;
        const char* message;
    } rows[] = {
        {"cut name", [] { CSException::throwException("CSPipe::connect(const char*)", "/src/x/CSPipe.cpp", 173, 1, "m"); },
         1, "CSPipe::connect(CSPipe.cpp:173)", "m"},
        {"no name", [] { CSException::throwException(nullptr, "/src/x/CSPipe.cpp", 9, 1, "m"); }, 1, "CSPipe.cpp:9", "m"},
        {"nothing", [] { CSException::throwException(nullptr, nullptr, 0, 1, "m"); }, 1, "", "m"},
        {"os", [] { CSException::throwOSError("f", "a.cpp", 1, ENOENT, "/x"); }, ENOENT, "f(a.cpp:1)",
         "No such file or directory (2): '/x'"},
        {"unknown os", [] { CSException::throwOSError("f", "a.cpp", 1, 99999); }, 99999, "f(a.cpp:1)",
         "Unknown OS error code 99999"},
        {"client code alone", [] { CSException::throwCoreError("f", nullptr, 0, CS_ERR_CLIENT); }, CS_ERR_CLIENT, "f()",
         "Unknown system error -14008"},
        {"item", [] { CSException::throwCoreError("f", nullptr, 0, CS_ERR_NOT_IMPLEMENTED, "X::y"); },
         CS_ERR_NOT_IMPLEMENTED, "f()", "Function X::y not implemented"},
        {"eof", [] { CSException::throwEOFError("f", "b.cpp", 2, "/tmp/f"); }, CS_ERR_EOF, "f(b.cpp:2)",
         "EOF encountered: '/tmp/f'"},
        {"formatted", [] { CSException::throwExceptionf("f", nullptr, 0, 5, "%d of %s", 3, "4"); }, 5, "f()",
         "3 of 4"},
        {"signal", [] { CSException::throwSignal("CSThread::throwSignal", nullptr, 0, 15); }, 15,
         "CSThread::throwSignal()", "Unknown signal 15"},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message, since the checks below are the same for each row.
        SCOPED_TRACE(row.name);
        CSException caught;
        EXPECT_EQ(csErrorOf(row.raise, &caught), row.code);
        EXPECT_STREQ(caught.getContext(), row.context);
        EXPECT_STREQ(caught.getMessage(), row.message);
    }
    // A long formatted message is cut, never overrun.
    CSException caught;
    // The text has to be longer than kMessageSize for the cut to show.
    const std::string longText(2000, 'x');
    csErrorOf([&] { CSException::throwExceptionf("f", nullptr, 0, 1, "%s", longText.c_str()); }, &caught);
    // One byte of the buffer is kept for the terminating zero.
    EXPECT_EQ(std::strlen(caught.getMessage()), size_t(CSException::kMessageSize - 1));
}

TEST_F(CSErrorTest, APendingSignalReplacesAnOSError)
{
    // The signal is only noted here. The next OS error finds it pending and raises 15 in place of
    // EIO.
    m_Self->signal(15);
    CSException caught;
    EXPECT_EQ(csErrorOf([] { CSException::throwOSError(CS_CONTEXT("read"), EIO); }, &caught), 15);
    EXPECT_STREQ(caught.getMessage(), "Unknown signal 15");
    // Raising the signal uses it up, so a later OS error is reported as itself again.
    EXPECT_EQ(m_Self->getPendingSignal(), 0);
    // Signal 18 is dropped where the thread ignores it.
    m_Self->setIgnoreSignal18(true);
    m_Self->signal(18);
    EXPECT_EQ(csErrorOf([] { CSException::throwOSError(CS_CONTEXT("read"), EIO); }), EIO);
}

void raiseAtTheBottom(bool bottom)
{
    if (bottom)
        CSException::throwException(CS_CONTEXT("CSErrorTest::bottom"), 1, "deep");
}

// Records depth operations, then raises.
void recordDeeper(int depth)
{
    // Records one entry for this call; leaving the call, even by an error, has to take it off
    // again.
    CS_ENTER("CSErrorTest::recordDeeper");
    if (depth > 0)
        recordDeeper(depth - 1);
    // Only the deepest call raises. The calls above it do not get this far, because the error
    // passes through them from the recursive call.
    raiseAtTheBottom(depth == 0);
}

TEST_F(CSErrorTest, StackTracesListTheStoredOperationsAndDepthsComeBack)
{
    CSException caught;
    // Starting at 129 and going down to 0 makes 130 nested calls, while the trace has one line for
    // each stored entry, kCallStackSize in all.
    csErrorOf([] { recordDeeper(129); }, &caught);
    const std::string trace = caught.getStackTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), CSThread::kCallStackSize);
    EXPECT_EQ(trace.find("CSErrorTest::recordDeeper(ErrorTest.cpp:"), 0u);
    // Back at the top, a new error has an empty trace.
    csErrorOf([] { CSException::throwException(nullptr, nullptr, 0, 1, "flat"); }, &caught);
    // Entries left over from the 130 calls would show up in this trace.
    EXPECT_STREQ(caught.getStackTrace(), "");
}

TEST_F(CSErrorTest, ErrorsWithoutAScopeOrAThreadObjectAreLoggedAndStillThrown)
{
    // Has to be in place before the first error, since the reports go to the global log.
    CSCapturedLog log;
    int caught = 0;
    try {
        // No CSFrame is open here, which is what makes the error count as uncaught although a C++
        // handler follows.
        CSException::throwException(CS_CONTEXT("CSErrorTest::unguarded"), 7, "no scope");
    } catch (const CSException& error) {
        caught = error.getErrorCode();
    }
    EXPECT_EQ(caught, 7);
    // From here to the setSelf() below, this thread has no thread object to keep an error in.
    CSThread::clearSelf();
    try {
        CSException::throwException(CS_CONTEXT("CSErrorTest::foreign"), 8, "no thread object");
    } catch (const CSException& error) {
        caught = error.getErrorCode();
    }
    // Puts the thread object back for the rest of the test and for TearDown.
    ASSERT_TRUE(m_Self->setSelf());
    EXPECT_EQ(caught, 8);
    const std::string text = log.text();
    EXPECT_NE(text.find("[Error] *** Uncaught error\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Error] CSErrorTest::unguarded(ErrorTest.cpp:"), std::string::npos) << text;
    EXPECT_NE(text.find(") no scope\n"), std::string::npos) << text;
    EXPECT_NE(text.find(") no thread object\n"), std::string::npos) << text;
}

} // namespace cslibexceptiontest
