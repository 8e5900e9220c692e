#include "CContext.h"

#include <cstring>
#include <vector>

namespace {
// Each thread keeps its own stack, so pushing and popping needs no lock and
// threads never see each other's marks.
thread_local std::vector<const char*> t_ContextStack;
} // namespace

CContext::CContext(const char* mark)
    : m_Mark(mark)
    , m_Length(mark ? static_cast<int>(std::strlen(mark)) : 0)
{
    if (m_Length > 0)
        t_ContextStack.push_back(m_Mark);
}

CContext::~CContext()
{
    if (m_Length > 0 && !t_ContextStack.empty())
        t_ContextStack.pop_back();
}

QStringList CContext::currentStack()
{
    QStringList result;
    if (t_ContextStack.empty())
        return result;
    result.reserve(static_cast<int>(t_ContextStack.size()));
    for (const char* mark : t_ContextStack) {
        if (mark && *mark)
            result.append(QString::fromLatin1(mark));
    }
    return result;
}
