// Force-included into every Qt Test program of a cross build, whose tests run under user-mode
// emulation (tests/CMakeLists.txt). Emulated code runs several times slower than native code,
// so the QTRY_ waits, which end as soon as their condition holds, allow ten times Qt's five
// seconds before they fail, and so do the waits for a window to come up (GuiDriver.h). A
// native build keeps Qt's own waits.
#pragma once

#define PALVERN_EMULATED_WAIT_MS 50000

#include <QtTest/qtestcase.h>

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, PALVERN_EMULATED_WAIT_MS)
#define QTRY_VERIFY2(expr, messageExpression)                                                      \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, PALVERN_EMULATED_WAIT_MS)
#define QTRY_COMPARE(expr, expected)                                                               \
    QTRY_COMPARE_WITH_TIMEOUT(expr, expected, PALVERN_EMULATED_WAIT_MS)
