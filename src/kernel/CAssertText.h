#pragma once

#include "CGlobal.h"

// An assertion whose logged text is given apart from the condition: the texts
// that log readers and the log analysis already know (e.g. "!rsa_Loop.isRunning()",
// "m_TaskSpace") stay the same when the code around them changes.
#define KX_ASSERT_TEXT(cond, text)                                                                                     \
    do {                                                                                                               \
        if (Q_UNLIKELY(!(cond)))                                                                                       \
            ::kxPrintAssert(text, __FILE__, __LINE__);                                                                 \
    } while (false)
