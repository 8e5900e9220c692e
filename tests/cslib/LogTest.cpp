// The library's log: one header per line, a flush at each line end, levels
// above the log's level dropped.
#include <regex>

#include "CSLibTestSupport.h"

namespace csliblogtest {

class CSLogTest : public CSLibTest
{
};

TEST_F(CSLogTest, EveryLineHasOneHeaderAndIsFlushedAtItsEnd)
{
    // The capture is attached to this log and declared after it, so it is destroyed while the log
    // still exists.
    CSLog log(stdout);
    CSCapturedLog captured(log);
    m_Self->setName(CSString::newString("Fetcher"));
    log.log(m_Self, CSLog::eError, "one ");
    log.log(m_Self, CSLog::eError, "line");
    // Not at its end yet: nothing flushed.
    EXPECT_EQ(captured.text(), "");
    // The three calls make one line: the header is written where a line begins, not once per call.
    log.log(m_Self, CSLog::eError, "\n");
    const std::string first = captured.text();
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(\d{6} \d\d:\d\d:\d\d \[Error\] Fetcher: one line\n)"))) << first;

    log.log(m_Self, CSLog::eWarning, "two\nlines\n");
    // The captured text keeps growing, so the first line is cut off before the comparison.
    const std::string text = captured.text().substr(first.size());
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{6} \d\d:\d\d:\d\d \[Warning\] Fetcher: two\n)"
                                                  R"(\d{6} \d\d:\d\d:\d\d \[Warning\] Fetcher: lines\n)")))
        << text;
}

TEST_F(CSLogTest, LevelsAboveTheLogsLevelAreDroppedAndEmptyNamesLeftOut)
{
    CSLog log(stdout);
    CSCapturedLog captured(log);
    // Without setLevel() both Trace and Note are dropped, while errors and warnings pass.
    log.log(m_Self, CSLog::eTrace, "trace\n");
    log.log(m_Self, CSLog::eNote, "note\n");
    EXPECT_EQ(captured.text(), "");

    // An empty name also takes its colon and blank away; logging without a thread below looks the
    // same.
    m_Self->setName(CSString::newString(""));
    log.log(m_Self, CSLog::eError, "plain\n");
    log.setLevel(10);
    log.log(nullptr, CSLog::eTrace, "trace\n");
    // The level may be a bare number: 7 is below the 10 set above, so it passes, and it is printed
    // as Note.
    log.log(nullptr, 7, "note\n");
    const std::string text = captured.text();
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{6} \d\d:\d\d:\d\d \[Error\] plain\n)"
                                                  R"(\d{6} \d\d:\d\d:\d\d \[Trace\] trace\n)"
                                                  R"(\d{6} \d\d:\d\d:\d\d \[Note\] note\n)")))
        << text;
}

TEST_F(CSLogTest, TheHolderMayLogAgainWhileItHoldsTheLock)
{
    CSLog log(stdout);
    CSCapturedLog captured(log);
    log.lock();
    log.log(nullptr, CSLog::eError, "held ");
    // A lock that its holder could not take again would hang here. The line begun before it goes
    // on after it, under one header.
    log.lock();
    log.log(nullptr, CSLog::eError, "twice\n");
    log.unlock();
    log.unlock();
    log.unlock();
    EXPECT_NE(captured.text().find("[Error] held twice\n"), std::string::npos);
}

} // namespace csliblogtest
