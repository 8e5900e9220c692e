#pragma once

#include <cstddef>

// Memory and small text helpers of the extension's base library. Allocation
// failures raise OS error ENOMEM instead of returning nothing.

void* cs_malloc(size_t size);
void* cs_realloc(void* block, size_t size);
// A copy of the text with its terminator; nullptr for nullptr.
char* cs_strdup(const char* text);
void cs_free(void* block);

// Appends the text (or the decimal number) to a fixed-size buffer of size
// bytes; the result stays terminated and within the buffer.
void cs_strcat(char* buffer, size_t size, const char* text);
void cs_strcat_int(char* buffer, size_t size, long long number);

// The part after the last '/' (the whole text when it has none); '\' is an
// ordinary byte of a name here.
const char* cs_lastPathComponent(const char* text);
