#pragma once

#include <QString>

class CEvent;

// The shape check of an incoming event, made before any handler joins one of
// its paths or names to the Space folder. Events of other members are
// untrusted: a path that is not a folder key, a name that could climb out of
// its folder or a delete count beyond its path is refused here.
class CSyncEventCheck
{
public:
    // True when the event may reach a handler; otherwise *reason (when
    // given) names the first attribute that failed.
    static bool check(const CEvent& event, QString* reason = nullptr);

    // "/" or "/" + components + "/", every component a valid name.
    static bool isFolderKey(const QString& path);
    // A name a folder can hold: not empty, not "." or "..", no '/', '\\' or NUL.
    static bool isValidName(const QString& name);
};
