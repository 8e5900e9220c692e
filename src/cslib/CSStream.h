#pragma once

#include <cerrno>
#include <new>

#include "CSException.h"
#include "CSInputStream.h"
#include "CSOutputStream.h"

class CSStream
{
public:
    // Copies everything from in to out in blocks, then closes and releases
    // both (takes over both references).
    static void pipe(CSOutputStream* out, CSInputStream* in);

    // A new stream over what it wraps (the reference is handed over); when
    // it cannot be made, what it would have wrapped is released.
    template <typename Stream, typename Wrapped>
    static Stream* wrap(Wrapped* wrapped, const char* context)
    {
        Stream* made = new (std::nothrow) Stream(wrapped);
        if (!made) {
            wrapped->release();
            CSException::throwOSError(context, __FILE__, __LINE__, ENOMEM);
        }
        return made;
    }
};
