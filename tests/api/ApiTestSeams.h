#pragma once

#include <QString>

#include "api/CPipeServer.h"
#include "api/CTlsIdentity.h"
#include "api/CWebGui.h"
#include "system/CShellExtensionFiles.h"

// What the local server's tests change of classes that offer it to nobody else.
class CTestSeam
{
public:
    static void setOpenToAllForTests(bool open) { CPipeServer::setOpenToAllForTests(open); }
    static void setResourceRootForTests(const QString& folder) { CWebGui::setResourceRootForTests(folder); }
    static void setFolderForTests(const QString& folder) { CTlsIdentity::setFolderForTests(folder); }
    static void setFallbackBaseForTests(const QString& base) { CShellExtensionFiles::setFallbackBaseForTests(base); }
};
