#pragma once

// Each test class of the platform layer, run by main.cpp in one program.
int RunApplicationTests(int argc, char **argv);
int RunArrowButtonTests(int argc, char **argv);
int RunContrastTests(int argc, char **argv);
int RunMemoEditTests(int argc, char **argv);
int RunPaneFillTests(int argc, char **argv);
int RunPaneHistoryTests(int argc, char **argv);
int RunPaneCopyTests(int argc, char **argv);
int RunDisplayLinesTests(int argc, char **argv);
int RunSystemClipboardTests(int argc, char **argv);
