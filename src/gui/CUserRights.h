#pragma once

#include <QObject>

// Whether the user may create a Space, re-read by the QML after every change
// of a setting.
class CUserRights : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCreateSpace READ canCreateSpace NOTIFY onCanCreateSpaceChanged)

public:
    explicit CUserRights(QObject* parent = nullptr);

    bool canCreateSpace() const;

signals:
    void onCanCreateSpaceChanged();
};
