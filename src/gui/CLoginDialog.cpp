#include "CLoginDialog.h"

#include <atomic>

#include "CGlobal.h"

namespace {
std::atomic<int> s_Shown{0};
}

CLoginDialog::CLoginDialog(bool softwareRendering, QObject* parent)
    : QObject(parent)
    , m_SoftwareRendering(softwareRendering)
{ }

CLoginDialog::~CLoginDialog() = default;

void CLoginDialog::show()
{
    m_Shown = true;
    ++s_Shown;
    LOG_INFO << "login dialog requested";
}

int CLoginDialog::shownCount()
{
    return s_Shown.load();
}
