#include "CSSocketInputStream.h"

#include "CSSocketIO.h"
#include "CSStream.h"

CSSocketInputStream* CSSocketInputStream::newStream(CSSocketIO* socket)
{
    return CSStream::wrap<CSSocketInputStream>(socket, "CSSocketInputStream::newStream");
}

CSSocketInputStream::~CSSocketInputStream()
{
    m_Socket->release();
}

void CSSocketInputStream::close()
{
    m_Socket->close();
}

int CSSocketInputStream::read()
{
    return m_Socket->read();
}

size_t CSSocketInputStream::read(char* buffer, size_t size)
{
    return m_Socket->read(buffer, size);
}

int CSSocketInputStream::peek()
{
    return m_Socket->peek();
}

void CSSocketInputStream::reset()
{
    CSException::throwException(CS_CONTEXT("CSSocketInputStream::reset"), CS_ERR_NOT_SUPPORTED,
                                "CSSocketInputStream::reset() not supported");
}

const char* CSSocketInputStream::identify()
{
    return m_Socket->identify();
}
