/*
 * Checks both instruction sets once, on the first call, and passes the result through
 * ScopedOverride, so tests can stand other values in.
 */
#include "platform/core/ProcessorFeatures.h"

#include "platform/core/AesCbc.h"
#include "platform/core/Pbkdf2ShaRounds.h"
#include "platform/core/ScopedOverride.h"

const ProcessorFeatures& ProcessorFeatures::current()
{
    static ProcessorFeatures real{Pbkdf2ShaRounds::supported(), AesCbc::supported()};
    return ScopedOverride<ProcessorFeatures>::current(real);
}
