/*
 * Defines the virtual destructor out of line, in one translation unit.
 */
#include "cryptography/CXmlStreamWriter.h"

CXmlStreamWriter::~CXmlStreamWriter() = default;
