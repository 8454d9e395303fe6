#include "FreshMemory.h"

#include "BaselineInstructions.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Below this, a block holds too few huge pages to be worth a system call.
constexpr std::size_t LargeBlock = std::size_t{4} << 20;

} // namespace

void AdviseFreshBlock(void *first, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < LargeBlock) {
        return;
    }
    // Only whole pages inside the block: the allocator's own bookkeeping around it is left
    // alone.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t from = (start + page - 1) & ~(page - 1);
    const std::uintptr_t to = (start + bytes) & ~(page - 1);
    if (to > from) {
        // Where the kernel has no transparent huge pages, this fails and changes nothing.
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    }
#else
    (void)first;
    (void)bytes;
#endif
}
