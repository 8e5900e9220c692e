/*
 * Unpacks a CommentKey from a QVariant and registers the type with Qt, including the comparator
 * that lets variants holding keys compare by value.
 */
#include "CommentKey.h"

CommentKey CommentKey::fromVariant(const QVariant& value, bool* ok)
{
    const bool holds = value.isValid() && value.canConvert<CommentKey>();
    if (ok)
        *ok = holds;
    return holds ? value.value<CommentKey>() : CommentKey();
}

void CommentKey::registerType()
{
    // Keys are compared when a result comes back.
    static const bool registered = [] {
        qRegisterMetaType<CommentKey>("CommentKey");
        QMetaType::registerEqualsComparator<CommentKey>();
        return true;
    }();
    Q_UNUSED(registered)
}
