#include "CAsyncExecutor.h"

void execGuarded(const QObjectPointer& guard, const voidFunc& func)
{
    if (guard && func)
        func();
}

void CAsyncExecutor::execAsync(QObjectPointer guard, voidFunc func)
{
    execGuarded(guard, func);
}
