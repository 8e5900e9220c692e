#pragma once

#include <QQmlApplicationEngine>

// The program's one QML engine: made on first use, deleted after the event
// loop (destroyInstance), before the objects its bindings refer to.
class CSingleQmlApplicationEngine : public QQmlApplicationEngine
{
    Q_OBJECT

public:
    static CSingleQmlApplicationEngine* instance();
    // Null before the first use and after destroyInstance.
    static CSingleQmlApplicationEngine* existing();
    static void destroyInstance();

private:
    CSingleQmlApplicationEngine() = default;
};
