/*
 * Gives the base class its defaults: one owner, whose release deletes the object, and key and link
 * operations that raise an error until a subclass overrides them.
 */
#include "CSObject.h"

#include "CSException.h"

namespace {

// Being noreturn, it lets the callers below end without a return value.
[[noreturn]] void notImplemented(const char* name)
{
    CSException::throwCoreError(CS_CONTEXT(name), CS_ERR_NOT_IMPLEMENTED, name);
}

} // namespace

CSObject::~CSObject() = default;

CSObject* CSObject::retain()
{
    CSException::throwAssertion(CS_CONTEXT("CSObject::retain"), "Non-referenced object cannot be referenced");
}

void CSObject::release()
{
    // Needs an object made with new; nothing may touch it afterwards.
    delete this;
}

CSObject* CSObject::getKey()
{
    notImplemented("CSObject::getKey");
}

int CSObject::compareKey(CSObject*)
{
    notImplemented("CSObject::compareKey");
}

uint32_t CSObject::hashKey()
{
    notImplemented("CSObject::hashKey");
}

CSObject* CSObject::getHashLink()
{
    notImplemented("CSObject::getHashLink");
}

void CSObject::setHashLink(CSObject*)
{
    notImplemented("CSObject::setHashLink");
}

CSObject* CSObject::getNextLink()
{
    notImplemented("CSObject::getNextLink");
}

CSObject* CSObject::getPrevLink()
{
    notImplemented("CSObject::getPrevLink");
}

void CSObject::setNextLink(CSObject*)
{
    notImplemented("CSObject::setNextLink");
}

void CSObject::setPrevLink(CSObject*)
{
    notImplemented("CSObject::setPrevLink");
}
