#include "RegServerCom/ISpaceAdmission.h"

#include <QCoreApplication>

namespace {

class CUnregisteredSpaceAdmission final : public ISpaceAdmission
{
public:
    bool acceptInvitation(const CSpaceInfo&, const CUserContact&, QString* errorText) override
    {
        return refuse(errorText);
    }
    bool createArchiveSpace(const CSpaceInfo&, QString* errorText) override { return refuse(errorText); }

private:
    static bool refuse(QString* errorText)
    {
        if (errorText)
            *errorText = QCoreApplication::translate("ISpaceAdmission", "Spaces cannot be added in this program.");
        return false;
    }
};

} // namespace

ISpaceAdmission& ISpaceAdmission::unregistered()
{
    return nullObject<CUnregisteredSpaceAdmission>();
}
