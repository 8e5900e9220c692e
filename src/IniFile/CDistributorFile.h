#pragma once

#include <memory>

#include "CPath.h"
#include "CDistributorInfo.h"
#include "IDistributorFile.h"

class CIniFile;

// The DISTRIBUTOR file of the installation: a signed INI text in the resource
// folder that names the distributor, its registration server and the
// services around it, and may preset settings. It is used only when its
// signature verifies; an unsigned or badly signed file is logged and ignored.
//
// The testing files "_testing_host.txt" and "_testing_path.txt" in the working
// directory may point the registration server at another host. They are
// honoured only when testing is enabled (the build option
// QM_TESTING_OVERRIDES or the constructor's flag), and every use is
// logged, so a stray file cannot silently redirect the client's traffic.
class CDistributorFile : public IDistributorFile
{
public:
    static bool testingOverridesBuiltIn();

    // An empty folder means the resource folder of the installation.
    explicit CDistributorFile(
        const CPath& resourceFolder = CPath(), bool testingOverrides = testingOverridesBuiltIn());
    ~CDistributorFile() override;

    CPath findDistributorFile() const override;
    // Reads the file into the record; true when it holds at least one entry
    // and its signature verifies.
    bool openDistributorFile();
    void readTestingOverrides(CDistributorInfo& info) const override;

    bool open() override { return openDistributorFile(); }
    CSettingEntryList entries() const override;

    CDistributorInfo getDistributorInfo() const override { return m_Info; }
    QString getDistributorCode() const { return m_Info.code; }
    QString getRegServerName() const { return m_Info.regServerName; }
    // 2 before a check and without a signature, 1 verified, 0 not verified.
    int getSignatureStatus() const;
    // The file last opened, or none.
    const CIniFile* file() const { return m_File.get(); }

private:
    CPath m_ResourceFolder;
    bool m_TestingOverrides;
    std::unique_ptr<CIniFile> m_File;
    bool m_Accepted = false;
    CDistributorInfo m_Info;
};
