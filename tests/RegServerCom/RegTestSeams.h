#pragma once

#include <QDateTime>

#include "RegServerCom/CRegRepository.h"
#include "RegServerCom/CRegServerAccess.h"
#include "RegServerCom/CSetUserInfoTask.h"

// What the registration client's tests change of classes that offer it to
// nobody else.
class CTestSeam
{
public:
    static void setLastRun(CRegRepository& repository, qint64 msSinceEpoch) { repository.setLastRun(msSinceEpoch); }
    static void setNextCheckTime(CSetUserInfoTask& task, const QDateTime& time) { task.setNextCheckTime(time); }
    static void setClockForTesting(QDateTime (*clock)()) { CRegServerAccess::setClockForTesting(clock); }
};
