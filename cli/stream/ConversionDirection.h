#pragma once

// Which way palvern-cli converts: plain text to its XML-escaped form, or back.
enum class ConversionDirection { Escape, UnEscape };
