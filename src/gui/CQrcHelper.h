#pragma once

#include <QObject>
#include <QString>

// Texts from the program's resources (the end-user agreement and the like).
class CQrcHelper : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The whole file as UTF-8 text; empty when it cannot be opened.
    Q_INVOKABLE QString getResourceAsString(const QString& name) const;
};
