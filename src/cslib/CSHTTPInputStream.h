#pragma once

#include <cstddef>
#include <cstdint>

#include "CSHTTPHeaders.h"
#include "CSInputStream.h"
#include "CSStringBuffer.h"

class CSHeader;
class CSString;

// Reads the head (request or status line, headers) and the body of an HTTP
// message from a stream. What comes from the peer is bounded before it is
// kept: a line of at most 64 KiB, at most 100 headers, a body of at most
// 64 MiB whose length is digits only; no transfer encoding is accepted.
// Anything else raises "Bad HTTP header" (-14014).
class CSHTTPInputStream : public CSInputStream, public CSHTTPHeaders
{
public:
    static constexpr size_t kMaxLineLength = 64 * 1024;
    static constexpr int kMaxHeaders = 100;
    static constexpr uint64_t kMaxBodyLength = 64 * 1024 * 1024;

    // Takes over the stream.
    static CSHTTPInputStream* newStream(CSInputStream* stream);
    // Made with newStream (and given up with release).
    explicit CSHTTPInputStream(CSInputStream* stream) : m_Stream(stream) {}

    void readHead();
    void readBody();
    void freeHead();

    int getStatus() const { return m_Status; }
    CSString* getMethod() const { return m_Method; }
    CSString* getURL() const { return m_URL; }
    CSString* getProtocol() const { return m_Protocol; }
    CSString* getReplyText() const { return m_ReplyText; }
    const char* getBodyData() { return m_Body.getCString(); }
    size_t getBodyLength() const { return m_Body.length(); }

    void close() override;
    int read() override;
    size_t read(char* buffer, size_t size) override;
    int peek() override;
    void reset() override;
    const char* identify() override;

private:
    ~CSHTTPInputStream() override;
    // The next line of the head or of a body without length; none at the end.
    CSStringBuffer* readBoundedLine();
    // Hands each line to each until an empty line or the end.
    template <typename Each>
    void readLinesToEmpty(Each each);
    void parseFirstLine(const char* text, size_t length);
    void parseHeader(const char* text, size_t length);
    uint64_t contentLength(const CSHeader* header) const;

    CSInputStream* m_Stream;
    int m_Status = 0;
    CSString* m_Method = nullptr;
    CSString* m_URL = nullptr;
    CSString* m_Protocol = nullptr;
    CSString* m_ReplyText = nullptr;
    CSStringBuffer m_Body;
};
