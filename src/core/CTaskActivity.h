#pragma once

#include <QList>

// Whether a task whose type code is not listed runs at this moment (asked by
// work that must run alone, such as the wipe-out of a login).
bool isOtherTaskRunning(const QList<int>& exceptTypeCodes);
