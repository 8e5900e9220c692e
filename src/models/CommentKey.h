#pragma once

#include <QMetaType>
#include <QVariant>

// What a comment list shows: the comments of one file (type File) or those
// of a Space itself (type Space).
struct CommentKey
{
    enum Type { Space = 0, File = 1 };

    int type = Space;
    uint id = 0;

    bool operator==(const CommentKey& other) const { return type == other.type && id == other.id; }
    bool operator!=(const CommentKey& other) const { return !(*this == other); }

    QVariant toVariant() const { return QVariant::fromValue(*this); }
    // A value that holds no key gives type Space and ID 0; ok tells them apart.
    static CommentKey fromVariant(const QVariant& value, bool* ok = nullptr);
    static void registerType();
};

Q_DECLARE_METATYPE(CommentKey)
