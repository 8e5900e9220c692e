#pragma once

#include "misc/CTransferUrl.h"
#include "misc/IRegistrationUrls.h"

// The update, log-upload and ping addresses of the registration server, as a
// test names them, in place while it lives.
class QmRegistrationUrls : public IRegistrationUrls
{
public:
    QmRegistrationUrls()
        : m_Saved(IRegistrationUrls::hook())
    {
        IRegistrationUrls::setHook(this);
    }
    ~QmRegistrationUrls() { IRegistrationUrls::setHook(m_Saved); }
    QmRegistrationUrls(const QmRegistrationUrls&) = delete;
    QmRegistrationUrls& operator=(const QmRegistrationUrls&) = delete;

    CTransferUrl getUpdateProgramUrl() const override { return update; }
    CTransferUrl getLogUploadUrl() const override { return logUpload; }
    CTransferUrl getPingUrl() const override { return ping; }

    CTransferUrl update;
    CTransferUrl logUpload;
    CTransferUrl ping;

private:
    IRegistrationUrls* m_Saved;
};
