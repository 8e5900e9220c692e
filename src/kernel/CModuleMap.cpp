#include "CModuleMap.h"

#include <limits>

#include <link.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "CBasicThread.h"
#include "CCallStack.h"

namespace {
int moduleMapAddModule(struct dl_phdr_info* info, size_t, void* data)
{
    auto* map = static_cast<CModuleMap*>(data);
    quint64 low = std::numeric_limits<quint64>::max();
    quint64 high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        low = std::min<quint64>(low, header.p_vaddr);
        high = std::max<quint64>(high, header.p_vaddr + header.p_memsz);
    }
    if (high <= low)
        return 0;
    QString name = QString::fromLocal8Bit(info->dlpi_name);
    if (name.isEmpty())
        name = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QStringLiteral("main");
    map->addModule(info->dlpi_addr + low, QFileInfo(name).fileName(), high - low);
    return 0;
}
} // namespace

CModuleMap& CModuleMap::instance()
{
    // Built once under the compiler's guard for local statics; never destroyed.
    static CModuleMap* s_ModuleMap = new CModuleMap();
    return *s_ModuleMap;
}

CModuleMap::CModuleMap()
{
    loadModules();
}

void CModuleMap::loadModules()
{
    dl_iterate_phdr(moduleMapAddModule, this);
    if (m_Modules.isEmpty()) {
        addModule(0, QStringLiteral("unable to load modules: %1").arg(0),
                  std::numeric_limits<quint64>::max());
    }
}

void CModuleMap::addModule(quint64 base, const QString& name, quint64 size)
{
    m_Modules.insert(base, Module{name, size});
}

QString CModuleMap::frameText(int index, quint64 address) const
{
    quint64 base = 0;
    QString name = QStringLiteral("unknown Module");
    // The last module in base order that starts below the address and ends above it.
    for (auto it = m_Modules.constBegin(); it != m_Modules.constEnd() && it.key() < address; ++it) {
        const quint64 end = it.key() + it->size;
        if (end > address || end < it.key()) {
            base = it.key();
            name = it->name;
        }
    }
    return QStringLiteral("[bt] %1 0x%3 [0x%4] %2")
        .arg(index, 3, 10, QLatin1Char(' '))
        .arg(name)
        .arg(base, 8, 16, QLatin1Char('0'))
        .arg(address, 8, 16, QLatin1Char('0'));
}

QStringList CModuleMap::frameTexts(const CCallStack& stack) const
{
    QStringList lines;
    for (int i = 0; i < stack.count(); ++i)
        lines << frameText(i, static_cast<quint64>(static_cast<qint64>(stack.address(i))));
    return lines;
}

QString CModuleMap::callStackText(const CCallStack& stack) const
{
    return QStringLiteral("Callstack for \"%1\"(%2):\n%3")
        .arg(CBasicThread::currentThreadName())
        .arg(CBasicThread::currentSequenceNumber())
        .arg(frameTexts(stack).join(QLatin1Char('\n')));
}

void CModuleMap::streamCallStack(QDebug& stream, const CCallStack& stack) const
{
    // The stream has already separated it from the text before; space()
    // writes the blank before the next item.
    stream.nospace().noquote() << callStackText(stack);
    stream.space().quote();
}
