#pragma once

// Each test class of the window layer, run by main.cpp in one program.
int RunMainFormTests(int argc, char **argv);
int RunClipboardFlowTests(int argc, char **argv);
int RunHelpMenuTests(int argc, char **argv);
int RunAboutBoxTests(int argc, char **argv);
int RunAccessibilityTests(int argc, char **argv);
int RunKeyboardTests(int argc, char **argv);
int RunLargeTextTests(int argc, char **argv);
int RunStagedConversionTests(int argc, char **argv);
int RunTextFidelityTests(int argc, char **argv);
