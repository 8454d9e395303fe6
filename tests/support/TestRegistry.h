#pragma once

#include <QTest>

// The test classes of a program that runs several: each registers itself where it is defined
// (PALVERN_REGISTER_TEST at the end of its file), and the program's main runs them all, in the
// order of their names. The program's CMake rule takes every tst_*.cpp of its folder, so a new
// test file runs without being listed anywhere.
namespace TestRegistry {

using Run = int (*)(int argc, char **argv);

// Registers a test class by name; returns true, for a static initialiser.
bool Add(const char *name, Run run);

// Runs every registered class with the program's arguments, or only the class that the first
// argument names (tst_ui TestMainForm splitterDrag); returns the number of classes with a
// failure.
int RunAll(int argc, char **argv);

} // namespace TestRegistry

#define PALVERN_REGISTER_TEST(TestClass)                                                           \
    namespace {                                                                                    \
    const bool TestClass##Registered = TestRegistry::Add(#TestClass, [](int argc, char **argv) {   \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    });                                                                                            \
    }
