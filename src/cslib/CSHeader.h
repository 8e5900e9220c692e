/*
 * Pairs a name with its value; the header owns one reference to each string, and the getters lend
 * them without adding one.
 */
#pragma once

#include <cstddef>

#include "CSRefObject.h"

class CSString;

// One header of an HTTP message.
class CSHeader : public CSRefObject
{
public:
    static CSHeader* newHeader(const char* name, size_t nameLength, const char* value, size_t valueLength);
    CSString* getName() const { return m_Name; }
    CSString* getValue() const { return m_Value; }

private:
    CSHeader() = default;
    ~CSHeader() override;

    CSString* m_Name = nullptr;
    CSString* m_Value = nullptr;
};
