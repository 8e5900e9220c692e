#pragma once

#include "CSString.h"

// The case-exact key form: names on this platform differ by case. It is a
// hash table item of its own.
class CSExactString : public CSString
{
public:
    static CSExactString* newExactString(const char* text);
    static CSExactString* newExactString(const char* bytes, size_t length);

    int compareKey(CSObject* key) override;
    uint32_t hashKey() override;
    CSObject* getHashLink() override { return m_HashLink; }
    void setHashLink(CSObject* link) override { m_HashLink = link; }

protected:
    CSString* newEmpty() const override;

private:
    CSObject* m_HashLink = nullptr;
};
