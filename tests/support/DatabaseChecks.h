#pragma once

#include "platform/core/EmbeddedDatabase.h"

#include <QTest>

// Fails the test, with the engine's message, unless the database operation succeeds.
#define VERIFY_SUCCEEDS(...)                                                                                 \
    do {                                                                                                     \
        const DatabaseResult succeeded_ = (__VA_ARGS__);                                                     \
        QVERIFY2(succeeded_, qPrintable(succeeded_.errorMessage()));                                         \
    } while (false)
