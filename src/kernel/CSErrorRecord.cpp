#include "CSErrorRecord.h"

#include <cstdio>
#include <cstring>

void CSErrorRecord::clear()
{
    m_Code = 0;
    m_Message[0] = '\0';
}

void CSErrorRecord::set(int code, const char* text)
{
    m_Code = code;
    if (!text)
        text = "";
    strncpy(m_Message, text, MessageSize - 1);
    m_Message[MessageSize - 1] = '\0';
}

void CSErrorRecord::setFormat(int code, const char* format, const char* text1, const char* text2)
{
    m_Code = code;
    snprintf(m_Message, MessageSize, format, text1 ? text1 : "", text2 ? text2 : "");
}

void CSErrorRecord::appendText(const char* text)
{
    if (!text)
        return;
    const size_t used = strlen(m_Message);
    if (used >= MessageSize - 1)
        return;
    strncat(m_Message, text, MessageSize - 1 - used);
}

void CSErrorRecord::setKeyExists(const char* name, int version)
{
    m_Code = -29735;
    snprintf(m_Message, MessageSize, "Key '%s', version %d, already exists", name ? name : "", version);
}

void CSErrorRecord::setOutOfMemory(const char* name)
{
    if (name)
        setFormat(-6, "%s: Out of memory", name);
    else
        set(-6, "Out of memory");
}

void CSErrorRecord::setSystemError(int systemCode)
{
    m_Code = systemCode;
    char buffer[MessageSize] = {};
    const char* text = nullptr;
#if defined(_GNU_SOURCE)
    text = strerror_r(systemCode, buffer, sizeof(buffer));
#else
    if (strerror_r(systemCode, buffer, sizeof(buffer)) == 0)
        text = buffer;
#endif
    if (!text || !*text)
        text = strerror(systemCode);
    set(systemCode, text);
    size_t length = strlen(m_Message);
    while (length > 0
        && (m_Message[length - 1] == '.' || m_Message[length - 1] == '\r' || m_Message[length - 1] == '\n'))
        m_Message[--length] = '\0';
}

void CSErrorRecord::copyFrom(const CSErrorRecord& other)
{
    m_Code = other.m_Code;
    memcpy(m_Message, other.m_Message, MessageSize);
}
