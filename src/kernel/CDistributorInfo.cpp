/*
 * Supplies the fallback values of a distributor record and tells whether a record holds nothing at
 * all.
 */
#include "CDistributorInfo.h"

CDistributorInfo CDistributorInfo::defaults()
{
    CDistributorInfo info;
    info.code = QStringLiteral("LEER");
    info.regServerListUrl = QStringLiteral("http://localhost/reg-server-list.ini");
    info.regServerName = QStringLiteral("QuillmereMaster");
    info.regServerUrl = QStringLiteral("http://reg.quillmere.com/zorp/kx2as/reg/");
    info.notificationUrl = QStringLiteral("http://notify.quillmere.com/zorp/kx2as/reg/");
    info.updateProgramUrl = QStringLiteral("http://update.quillmere.com/zorp/kx2as/upd/update.xml");
    info.logUploadUrl = QStringLiteral("http://logs.quillmere.com/upload.php");
    info.redirectorUrl = QStringLiteral("http://www.quillmere.com/redirector.php");
    info.pingUrl = QStringLiteral("http://ping.quillmere.com/ping.xml");
    // registrationUrl, lostPasswordUrl and changeEmailUrl stay empty, so code that uses them has
    // to cope with a blank address.
    return info;
}

bool CDistributorInfo::isEmpty() const
{
    // One filled field is enough for false, so the result of defaults() does not count as empty. A
    // field added to the class must be added here too.
    return code.isEmpty() && regServerListUrl.isEmpty() && regServerName.isEmpty() && regServerUrl.isEmpty()
        && notificationUrl.isEmpty() && updateProgramUrl.isEmpty() && logUploadUrl.isEmpty()
        && redirectorUrl.isEmpty() && pingUrl.isEmpty() && registrationUrl.isEmpty() && lostPasswordUrl.isEmpty()
        && changeEmailUrl.isEmpty();
}
