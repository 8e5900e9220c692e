// Fuzz target of the path parser: any text parses to a path without a crash;
// a parsed path's text parses back to the same path, and a path rebased onto
// a Space root or appended to it stays below that root.
#include <cstddef>
#include <cstdint>

#include <QUrl>

#include "CPath.h"
#include "FuzzSupport.h"

namespace {

const CPath& spaceRoot()
{
    static const CPath s_Root(QStringLiteral("/home/user/Spaces/photos"));
    return s_Root;
}

const CPath& driveRoot()
{
    static const CPath s_Root(QStringLiteral("C:/Spaces/photos"));
    return s_Root;
}

// A path whose cleaned form still starts with ".." ("../../etc", "/a/../..").
bool climbs(const CPath& path)
{
    const QStringList components = path.components(true);
    return !components.isEmpty() && CPath::isDotDot(components.first());
}

// Checks that hold for every parsed path.
void checkParsed(const CPath& path)
{
    const QString text = path.toString();
    QM_FUZZ_CHECK(path.isEmpty() == text.isEmpty());
    if (!path.isEmpty())
        QM_FUZZ_CHECK(CPath(text) == path);
    // Cleaned: no empty components, and ".." only in front.
    const QStringList components = path.components(true);
    bool front = true;
    for (const QString& component : components) {
        QM_FUZZ_CHECK(!component.isEmpty());
        if (!CPath::isDotDot(component))
            front = false;
        else
            QM_FUZZ_CHECK(front);
    }
    // Only a relative path can climb above where it starts; a rooted one stops
    // at its root.
    QM_FUZZ_CHECK(path.climbsAboveRoot() == (path.isRelative() && climbs(path)));
}

void checkBelow(const CPath& base, const CPath& path)
{
    const CPath rebased = path.rebased(base);
    if (path.hasDriveLetter() || path.isUNC()) {
        // Another drive or server is never moved under a root.
        QM_FUZZ_CHECK(rebased == path || rebased.startsWith(base));
    } else {
        QM_FUZZ_CHECK(rebased.startsWith(base));
    }
    if (path.isRelative()) {
        const CPath appended = CPath(base).append(path);
        QM_FUZZ_CHECK(appended.startsWith(base));
    }
}

void exercise(const CPath& path)
{
    (void)path.toString(true, true);
    (void)path.toUrl();
    (void)path.parentToString(true, false);
    (void)path.baseName();
    (void)path.suffix();
    (void)path.completeSuffix();
    (void)path.toDirKey();
    (void)path.parentDirKey();
    (void)path.nameKey();
    (void)path.ancestorDirNameKeys(true, false);
    (void)path.ancestorDirNameKeys(false, true);
    (void)path.hasInvalidFileName();
    (void)path.relativeTo(spaceRoot());
    (void)spaceRoot().relativeTo(path);
    if (!path.isRelative())
        (void)path.exceedsMaxPath(true);
    CPath renamed(path);
    renamed.appendToName(QStringLiteral("-tmp"));
    CPath parent = path.parent();
    if (!path.isEmpty()) {
        CPath named(path);
        named.setName(QStringLiteral("name"));
        CPath taken(path);
        (void)taken.takeLast();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qmfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Paths are at most a few thousand bytes; longer texts only slow the run.
    if (size > 8192)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const CPath path(text);
    checkParsed(path);
    checkBelow(spaceRoot(), path);
    checkBelow(driveRoot(), path);
    exercise(path);

    const CPath native = CPath::fromNativePath(text);
    checkParsed(native);
    exercise(native);
    (void)CPath::isInvalidFileName(text.isEmpty() ? QStringLiteral("x") : text, true);
    return 0;
}
