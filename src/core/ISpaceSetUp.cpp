/*
 * Refuses all three requests through one helper, so each returns false with the same message.
 */
#include "core/ISpaceSetUp.h"

#include <QCoreApplication>

namespace {

class CUnregisteredSpaceSetUp final : public ISpaceSetUp
{
public:
    bool createSpacesFolder(QString* errorText) override { return refuse(errorText); }
    bool initializeSpace(const QSharedPointer<CSpace>&, bool, QString* errorText) override { return refuse(errorText); }
    bool restoreSpace(quint32, bool, QString* errorText) override { return refuse(errorText); }

private:
    static bool refuse(QString* errorText)
    {
        // A caller may pass null when it wants no message; it then gets just the false. The text
        // is translated at each call, so it follows the translator installed at that moment.
        if (errorText)
            *errorText = QCoreApplication::translate("ISpaceSetUp", "Spaces cannot be set up in this program.");
        return false;
    }
};

} // namespace

ISpaceSetUp& ISpaceSetUp::unregistered()
{
    return nullObject<CUnregisteredSpaceSetUp>();
}
