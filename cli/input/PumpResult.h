#pragma once

// How reading one input through a converter ended.
struct PumpResult
{
    int readError = 0;    // the errno of a failed read, or 0
    bool written = true;  // false: the sink failed
    bool refused = false; // the converter refused the input (StreamConverter::Refused)
};
