// Force-included into every Qt Test program of a cross build, whose tests run under user-mode
// emulation (tests/CMakeLists.txt). Emulated code runs several times slower than native code,
// so the QTRY_ waits, which end as soon as their condition holds, allow ten times Qt's five
// seconds before they fail. A native build keeps Qt's own waits.
#pragma once

#include <QtTest/qtestcase.h>

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 50000)
#define QTRY_VERIFY2(expr, messageExpression)                                                      \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, 50000)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 50000)
