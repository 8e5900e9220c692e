#include <gtest/gtest.h>

#include <QByteArray>

#include "CTestPacing.h"

// What a value of the test-run variable caps the program's waits at; a value
// that is no positive number leaves every wait at its default.
TEST(CTestPacingTest, ReadsTheCapFromTheVariable)
{
    struct Case
    {
        QByteArray value;
        qint64 cap;
    };
    const Case cases[] = {
        {"", 0},
        {"2000", 2000},
        {" 2000\n", 2000},
        {"0", 0},
        {"-5", 0},
        {"2s", 0},
        {"1", CTestPacing::kFloorMs},
        {"99", CTestPacing::kFloorMs},
        {"100", 100},
        {"99999999999999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTestPacing::parse(c.value), c.cap) << c.value.constData();
}

// Test binaries run without the variable: every wait keeps its default.
TEST(CTestPacingTest, KeepsEveryDefaultWithoutTheVariable)
{
    if (!qEnvironmentVariableIsEmpty(CTestPacing::kVariable))
        GTEST_SKIP() << CTestPacing::kVariable << " is set for this run";
    EXPECT_EQ(CTestPacing::capMs(), 0);
    EXPECT_EQ(CTestPacing::cap(60000), 60000);
    EXPECT_EQ(CTestPacing::cap(5), 5);
}
