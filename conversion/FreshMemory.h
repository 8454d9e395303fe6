#pragma once

// Advice to the operating system about a large block that is about to be written for the first
// time. Where the system keeps memory in small pages, most of the time spent filling a fresh
// result of several megabytes goes to the fault of its first touch of each page; asked
// beforehand, Linux backs such a block with huge pages where it can, which costs a fraction as
// much per byte. Elsewhere, and for small blocks, this does nothing.

#include <cstddef>

// Only advice: the block works the same whether or not the system follows it.
void AdviseFreshBlock(void *first, std::size_t bytes) noexcept;
