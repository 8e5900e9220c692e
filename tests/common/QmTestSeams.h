/*
 * Forwards calls from tests to setters of production classes, passing the arguments on unchanged
 * and keeping no state of its own. Two of the functions act on an object the test hands in; the
 * others call static functions of the class. Nothing here puts an earlier value back, so a test
 * that needs the former setting afterwards has to set it again itself.
 */
#pragma once

#include <functional>

#include <QDateTime>
#include <QString>

#include "RegServerCom/CRegRepository.h"
#include "RegServerCom/CRegServerAccess.h"
#include "RegServerCom/CSetUserInfoTask.h"
#include "api/CPipeServer.h"
#include "api/CTlsIdentity.h"
#include "api/CWebGui.h"
#include "app/CDefaultHomeMover.h"
#include "app/CLoginDialogImpl.h"
#include "app/CLogBackup.h"
#include "cryptography/CSignature.h"
#include "system/CShellExtensionFiles.h"

// What tests change of production classes that offer it to nobody else: each
// such class names CTestSeam its friend, and this is its one definition, for
// the test folders share their support headers.
class CTestSeam
{
public:
    // cryptography
    static void setPublicKeyPath(const QString& path) { CSignature::setPublicKeyPath(path); }

    // system
    static void setFallbackBaseForTests(const QString& base) { CShellExtensionFiles::setFallbackBaseForTests(base); }

    // RegServerCom
    static void setLastRun(CRegRepository& repository, qint64 msSinceEpoch) { repository.setLastRun(msSinceEpoch); }
    static void setNextCheckTime(CSetUserInfoTask& task, const QDateTime& time) { task.setNextCheckTime(time); }
    // The clock is a plain function pointer, so a lambda with captures does not convert to it: a
    // test's clock has to take its time from a static or global variable. setStepHook below takes
    // a std::function, which may capture.
    static void setClockForTesting(QDateTime (*clock)()) { CRegServerAccess::setClockForTesting(clock); }

    // api
    static void setOpenToAllForTests(bool open) { CPipeServer::setOpenToAllForTests(open); }
    static void setResourceRootForTests(const QString& folder) { CWebGui::setResourceRootForTests(folder); }
    static void setFolderForTests(const QString& folder) { CTlsIdentity::setFolderForTests(folder); }

    // app
    static void setStepHook(const std::function<void(int)>& hook) { CDefaultHomeMover::setStepHook(hook); }
    // Both parameters are strings, so swapped arguments would still compile: the crash dump folder
    // comes first, the log path second.
    static void setFoldersForTests(const QString& crashDumpFolder, const QString& shellExtLogPath)
    {
        CLogBackup::setFoldersForTests(crashDumpFolder, shellExtLogPath);
    }
    static void setInstallTypeForTests(const QString& type) { CLoginDialogImpl::setInstallTypeForTests(type); }
    static void setRegServerAddressForTests(const QString& address)
    {
        CLoginDialogImpl::setRegServerAddressForTests(address);
    }
};
