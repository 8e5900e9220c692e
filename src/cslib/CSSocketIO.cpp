#include "CSSocketIO.h"

#include "CSSocketInputStream.h"
#include "CSSocketOutputStream.h"

CSOutputStream* CSSocketIO::getOutputStream()
{
    retain();
    return CSSocketOutputStream::newStream(this);
}

CSInputStream* CSSocketIO::getInputStream()
{
    retain();
    return CSSocketInputStream::newStream(this);
}
