#pragma once

#include <QtGlobal>

// Poll intervals and idle waits that a test run may shorten. A scenario of two
// programs would otherwise spend most of its time waiting for the next log
// poll; with QM_TEST_POLL_MS set in the program's environment (read once, at
// the first use) every wait that goes through cap() is at most that long, so
// each step waits for the work, not the clock. Without the variable, as in
// every real use, each wait keeps its default. The cap never goes below
// kFloorMs, so no value can make the program poll in a busy loop.
class CTestPacing
{
public:
    static constexpr const char* kVariable = "QM_TEST_POLL_MS";
    static constexpr qint64 kFloorMs = 100;

    // The wait to use in place of defaultMs.
    static qint64 cap(qint64 defaultMs);
    // The cap in force, 0 while none is.
    static qint64 capMs();
    // The cap that a value of the variable gives, 0 for none (empty, not a
    // number, not positive); a value below the floor gives the floor.
    static qint64 parse(const QByteArray& value);
};
