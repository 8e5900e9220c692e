/*
 * Parses HTTP messages from another stream. readHead comes first: it drops the previous head,
 * splits the first line as a request or a reply, and stores the headers up to the empty line.
 * readBody then depends on those headers, taking either Content-Length bytes or lines up to an
 * empty one. Line length, header count and body size are bounded, and going over a bound raises
 * the bad header error. The plain stream calls go straight to the wrapped stream and continue
 * where parsing stopped.
 */
#include "CSHTTPInputStream.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <strings.h>

#include "CSCallFrame.h"
#include "CSException.h"
#include "CSHeader.h"
#include "CSReleaser.h"
#include "CSString.h"
#include "CSVector.h"

namespace {

[[noreturn]] void badHeader()
{
    CSException::throwException(CS_CONTEXT("CSHTTPInputStream::readHead"), CS_ERR_BAD_HTTP_HEADER, "Bad HTTP header");
}

bool isBlank(char byte)
{
    return byte == ' ' || byte == '\t';
}

size_t skipBlanks(const char* text, size_t at, size_t end)
{
    while (at < end && isBlank(text[at]))
        ++at;
    return at;
}

size_t tokenEnd(const char* text, size_t at, size_t end)
{
    while (at < end && !isBlank(text[at]))
        ++at;
    return at;
}

// The line without a carriage return and what follows it.
size_t lineEnd(const char* text, size_t length)
{
    const void* carriage = std::memchr(text, '\r', length);
    return carriage ? static_cast<size_t>(static_cast<const char*>(carriage) - text) : length;
}

// An empty range gives an empty string, not null, so a missing part of the first line still yields
// an object.
CSString* newPart(const char* text, size_t from, size_t to)
{
    return CSString::newString(text + from, to > from ? to - from : 0);
}

// Takes the pointer by reference so that the member itself becomes null and a second call does
// nothing.
void releaseString(CSString*& string)
{
    if (string)
        string->release();
    string = nullptr;
}

} // namespace

CSHTTPInputStream* CSHTTPInputStream::newStream(CSInputStream* stream)
{
    CSHTTPInputStream* made = new (std::nothrow) CSHTTPInputStream(stream);
    if (!made) {
        // The stream is taken over even on failure, so the caller must not release it after an
        // error.
        stream->release();
        CSException::throwOSError(CS_CONTEXT("CSHTTPInputStream::newStream"), ENOMEM);
    }
    return made;
}

CSHTTPInputStream::~CSHTTPInputStream()
{
    freeHead();
    m_Stream->release();
}

// The parsers store new strings without releasing old ones, so this has to run before each parse.
// The body stays; readBody clears it itself.
void CSHTTPInputStream::freeHead()
{
    clearHeaders();
    releaseString(m_Method);
    releaseString(m_URL);
    releaseString(m_Protocol);
    releaseString(m_ReplyText);
    m_Status = 0;
}

CSStringBuffer* CSHTTPInputStream::readBoundedLine()
{
    bool tooLong = false;
    CSStringBuffer* line = m_Stream->readLine(kMaxLineLength, &tooLong);
    if (tooLong) {
        // No guard holds the line yet, so it is released by hand before the error is raised.
        line->release();
        badHeader();
    }
    return line;
}

void CSHTTPInputStream::readHead()
{
    CS_ENTER("CSHTTPInputStream::readHead");
    freeHead();
    CSStringBuffer* first = readBoundedLine();
    // At the end of the stream the head stays empty: method, URL and protocol are null and the
    // status is 0.
    if (!first)
        return;
    {
        CSReleaser guard(CSReleaser::eRelease, first);
        parseFirstLine(first->getCString(), first->length());
    }
    int count = 0;
    readLinesToEmpty([&](const CSStringBuffer& line) {
        // The old count is tested, so exactly kMaxHeaders headers pass and the next one raises.
        if (count++ >= kMaxHeaders)
            badHeader();
        parseHeader(line.getBuffer(), line.length());
    });
}

// The end of the stream finishes the loop just as an empty line does. Each line is released after
// its callback, also when that raises, so the callback must copy what it wants to keep.
template <typename Each>
void CSHTTPInputStream::readLinesToEmpty(Each each)
{
    for (;;) {
        CSStringBuffer* line = readBoundedLine();
        if (!line)
            return;
        CSReleaser guard(CSReleaser::eRelease, line);
        if (line->length() == 0)
            return;
        each(*line);
    }
}

// A first word starting with "HTTP" marks a reply: "HTTP/1.1 404 Not Found" gives the protocol,
// status 404 and the text "Not Found". Anything else is read as a request, so "GET /a" gives the
// method "GET", the URL "/a" and an empty protocol.
void CSHTTPInputStream::parseFirstLine(const char* text, size_t length)
{
    const size_t end = lineEnd(text, length);
    size_t at = skipBlanks(text, 0, end);
    size_t tokenStop = tokenEnd(text, at, end);
    if (tokenStop - at >= 4 && std::strncmp(text + at, "HTTP", 4) == 0) {
        m_Protocol = newPart(text, at, tokenStop);
        at = skipBlanks(text, tokenStop, end);
        tokenStop = tokenEnd(text, at, end);
        // A status that is no plain number (of at most nine digits) is 0.
        int status = 0;
        for (size_t i = at; i < tokenStop; ++i) {
            // Nine digits reach at most 999999999, which fits an int; a tenth could overflow it.
            if (text[i] < '0' || text[i] > '9' || tokenStop - at > 9) {
                status = 0;
                break;
            }
            status = status * 10 + (text[i] - '0');
        }
        m_Status = status;
        at = skipBlanks(text, tokenStop, end);
        m_ReplyText = newPart(text, at, end);
        return;
    }
    m_Method = newPart(text, at, tokenStop);
    at = skipBlanks(text, tokenStop, end);
    tokenStop = tokenEnd(text, at, end);
    m_URL = newPart(text, at, tokenStop);
    at = skipBlanks(text, tokenStop, end);
    tokenStop = tokenEnd(text, at, end);
    m_Protocol = newPart(text, at, tokenStop);
}

// Cuts blanks around name and value but keeps those inside. In "Host : a b " the colon is at 5,
// the name ends at 4, and the value runs from 7 to 10, giving "Host" and "a b".
void CSHTTPInputStream::parseHeader(const char* text, size_t length)
{
    const size_t end = lineEnd(text, length);
    const size_t nameStart = skipBlanks(text, 0, end);
    const void* colon = std::memchr(text + nameStart, ':', end - nameStart);
    if (!colon)
        badHeader();
    const size_t nameStop = static_cast<size_t>(static_cast<const char*>(colon) - text);
    size_t nameEnd = nameStop;
    while (nameEnd > nameStart && isBlank(text[nameEnd - 1]))
        --nameEnd;
    const size_t valueStart = skipBlanks(text, nameStop + 1, end);
    size_t valueEnd = end;
    while (valueEnd > nameStop + 1 && isBlank(text[valueEnd - 1]))
        --valueEnd;
    // The two scans can cross when only blanks follow the colon. The unsigned difference passed to
    // addHeader would then wrap around to a huge length.
    if (valueEnd < valueStart)
        badHeader();
    // A transfer encoding would frame the body in a way this reader does
    // not follow; the body would be read as something else.
    if (nameEnd - nameStart == 17 && strncasecmp(text + nameStart, "Transfer-Encoding", 17) == 0)
        badHeader();
    addHeader(text + nameStart, nameEnd - nameStart, text + valueStart, valueEnd - valueStart);
}

uint64_t CSHTTPInputStream::contentLength(const CSHeader* header) const
{
    const CSString* value = header->getValue();
    // An empty value would skip the loop and pass as length 0.
    if (value->length() == 0)
        badHeader();
    uint64_t length = 0;
    for (int i = 0; i < value->length(); ++i) {
        const int digit = value->charAt(i);
        if (digit < '0' || digit > '9')
            badHeader();
        length = length * 10 + static_cast<uint64_t>(digit - '0');
        // Tested after each digit, so a long run of digits stops at the first value above the
        // limit instead of growing until it wraps.
        if (length > kMaxBodyLength)
            badHeader();
    }
    return length;
}

void CSHTTPInputStream::readBody()
{
    CS_ENTER("CSHTTPInputStream::readBody");
    m_Body.clear();
    if (const CSHeader* header = getHeader("Content-Length")) {
        const size_t length = static_cast<size_t>(contentLength(header));
        // The loop writes straight into the buffer, so the room must exist beforehand; setLength
        // records the size only once all bytes are there.
        m_Body.reserve(length + 1);
        size_t got = 0;
        while (got < length) {
            // A read may return fewer bytes than asked, so it is repeated for the rest. Zero bytes
            // before the full length means the body was cut short.
            const size_t read = m_Stream->read(m_Body.getBuffer() + got, length - got);
            if (read == 0)
                CSException::throwException(CS_CONTEXT("CSHTTPInputStream::readBody"), CS_ERR_MISSING_HTTP_BODY,
                                            "POST data incomplete");
            got += read;
        }
        m_Body.setLength(length);
        return;
    }
    readLinesToEmpty([&](const CSStringBuffer& line) {
        // The 1 counts the newline added below, so the body never grows past kMaxBodyLength. Lines
        // "ab" and "c" become "ab\nc\n", five bytes.
        if (m_Body.length() + line.length() + 1 > kMaxBodyLength)
            badHeader();
        m_Body.append(line.getBuffer(), line.length());
        m_Body.append('\n');
    });
}

void CSHTTPInputStream::close()
{
    m_Stream->close();
}

int CSHTTPInputStream::read()
{
    return m_Stream->read();
}

size_t CSHTTPInputStream::read(char* buffer, size_t size)
{
    return m_Stream->read(buffer, size);
}

int CSHTTPInputStream::peek()
{
    return m_Stream->peek();
}

// Only the wrapped stream is reset; the parsed head and body stay until the next readHead and
// readBody.
void CSHTTPInputStream::reset()
{
    m_Stream->reset();
}

const char* CSHTTPInputStream::identify()
{
    return m_Stream->identify();
}
