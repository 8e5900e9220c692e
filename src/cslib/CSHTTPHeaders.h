#pragma once

#include <cstddef>

class CSHeader;
class CSVector;

// The headers of an HTTP message and the flags some of them set.
class CSHTTPHeaders
{
public:
    CSHTTPHeaders() = default;
    virtual ~CSHTTPHeaders();
    CSHTTPHeaders(const CSHTTPHeaders&) = delete;
    CSHTTPHeaders& operator=(const CSHTTPHeaders&) = delete;

    void addHeader(const char* name, size_t nameLength, const char* value, size_t valueLength);
    int numHeaders() const;
    CSHeader* getHeader(int index) const;
    // The first header of that name (case ignored), without a new reference.
    CSHeader* getHeader(const char* name) const;
    void clearHeaders();

    bool keepAlive() const { return m_KeepAlive; }
    bool expect100Continue() const { return m_Expect100Continue; }
    bool unknownExpectation() const { return m_UnknownExpectation; }

protected:
    CSVector* m_Headers = nullptr;
    bool m_KeepAlive = false;
    bool m_Expect100Continue = false;
    bool m_UnknownExpectation = false;
};
