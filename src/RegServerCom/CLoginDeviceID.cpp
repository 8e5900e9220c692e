#include "RegServerCom/CLoginDeviceID.h"

// The login record is not read yet, so no device number is known.
qint64 currentLoginDeviceID()
{
    return 0;
}
