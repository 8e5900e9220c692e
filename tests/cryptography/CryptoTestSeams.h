#pragma once

#include <QString>

#include "cryptography/CSignature.h"

// What the cryptography tests change of classes that offer it to nobody else.
class CTestSeam
{
public:
    static void setPublicKeyPath(const QString& path) { CSignature::setPublicKeyPath(path); }
};
