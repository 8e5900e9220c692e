// Fuzz target of the invitation reader: any armoured text gives a document or
// a refusal without a crash or a leak; a document that loads answers every
// field, and its Space name is one a folder may carry.
//
// Input: the armoured invitation text (UTF-8).
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "RegServerCom/CInvitation.h"

QM_FUZZ_QUIET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    QString body;
    if (!CInvitation::unarmour(text, &body))
        return 0;
    QM_FUZZ_CHECK(body.size() <= text.size());
    CInvitation invitation;
    if (!invitation.setDocument(CInvitation::wrapBody(body)))
        return 0;
    (void)invitation.getType();
    (void)invitation.getSpaceURL();
    (void)invitation.getSpaceKey();
    (void)invitation.getGlobalSpaceID();
    (void)invitation.getOriginalName();
    const QString name = invitation.getSpaceName();
    QM_FUZZ_CHECK(!name.contains(QLatin1Char('/')));
    QM_FUZZ_CHECK(!name.contains(QChar(0)));
    if (CInvitation::isValidRights(invitation.getSpaceRights()))
        QM_FUZZ_CHECK(invitation.getSpaceRights().toUInt() <= CInvitation::kMaxRights);
    return 0;
}
