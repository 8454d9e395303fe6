#pragma once

// palvern-cli's messages on standard error, each one line after "palvern-cli: ".

#include "cli/stream/EncodingDetection.h"

#include <string>
#include <string_view>

void Complain(std::string_view message);

// "NAME: the system's reason".
void ComplainAbout(std::string_view name, int error);

// An input refused for looking like mark-less UTF-16 or UTF-32 text: what it looks like, and
// the --encoding that converts it.
void ComplainAboutRefused(std::string_view name, InputEncoding suspected);

// That message, without "palvern-cli: ".
std::string RefusedMessage(std::string_view name, InputEncoding suspected);
