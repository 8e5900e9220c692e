#pragma once

#include <QStringList>

// Marks a step of a long nested operation on the current thread's context
// stack; every log line of the thread ends with the marks after " Stack: ".
// The mark is a text constant that is referenced, never copied.
class CContext
{
public:
    explicit CContext(const char* mark);
    virtual ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    bool isEmpty() const { return m_Length == 0; }

    // The current thread's marks, first pushed first.
    static QStringList currentStack();

private:
    const char* m_Mark;
    int m_Length;
};

#define KX_CONTEXT_CONCAT2(a, b) a##b
#define KX_CONTEXT_CONCAT(a, b) KX_CONTEXT_CONCAT2(a, b)
// Marks the enclosing scope with "file:function-text:line".
#define KX_CONTEXT(functionText)                                                                                       \
    CContext KX_CONTEXT_CONCAT(kxContext_, __LINE__)(__FILE__ ":" functionText ":" QT_STRINGIFY(__LINE__))
