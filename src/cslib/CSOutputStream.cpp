/*
 * Turns numbers and strings into bytes and passes them to the subclass's write in one call; a null
 * text writes nothing.
 */
#include "CSOutputStream.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "CSString.h"

void CSOutputStream::print(uint64_t number)
{
    // The largest uint64_t has 20 digits, so nothing is cut off.
    char digits[32];
    const int count = std::snprintf(digits, sizeof(digits), "%" PRIu64, number);
    write(digits, static_cast<size_t>(count));
}

void CSOutputStream::print(int number)
{
    char digits[16];
    const int count = std::snprintf(digits, sizeof(digits), "%d", number);
    write(digits, static_cast<size_t>(count));
}

void CSOutputStream::print(const CSString* text)
{
    if (text)
        write(text->getCString(), static_cast<size_t>(text->length()));
}

void CSOutputStream::print(const char* text)
{
    if (text)
        write(text, std::strlen(text));
}
