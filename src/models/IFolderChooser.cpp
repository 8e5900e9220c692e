#include "models/IFolderChooser.h"

namespace {
// Without a folder dialog every question is answered as cancelled.
class CUnregisteredFolderChooser : public IFolderChooser
{
public:
    void chooseFolder(const QString&, const QString&, const Answer& answer) override { answer(QString()); }
};
} // namespace

IFolderChooser& IFolderChooser::unregistered()
{
    return nullObject<CUnregisteredFolderChooser>();
}
