#pragma once

#include <QString>

// Which of the program's thread roles the current thread plays; used inside
// assertions, e.g. KX_ASSERT(!kxCheckGuiThread()) before blocking work.
bool kxCheckGuiThread();
bool isKernelMainThread();
bool kxCheckModelDataFetcherThread();
bool kxCheckMainThreadOrKernelMainThread();

// The name of the task the current thread runs; empty on threads that are no task threads.
QString currentTaskName();
