#pragma once

#include <cstdint>

// The root of the extension's base library. Objects are held by reference:
// a function that creates one returns it with a reference the caller owns,
// handing it to a container or a wrapper hands that reference over, and
// release gives one up. The key and link operations are implemented by the
// classes that live in hash tables and linked lists; here they raise
// "not implemented".
class CSObject
{
public:
    CSObject() = default;
    virtual ~CSObject();
    CSObject(const CSObject&) = default;
    CSObject& operator=(const CSObject&) = default;

    virtual CSObject* retain();
    virtual void release();
    // Called by nobody; a slot a subclass may use for its own clean-up.
    virtual void finalize() {}

    virtual CSObject* getKey();
    virtual int compareKey(CSObject* key);
    virtual uint32_t hashKey();
    virtual CSObject* getHashLink();
    virtual void setHashLink(CSObject* link);
    virtual CSObject* getNextLink();
    virtual CSObject* getPrevLink();
    virtual void setNextLink(CSObject* link);
    virtual void setPrevLink(CSObject* link);
};
