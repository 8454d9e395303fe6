#pragma once

// A buffer that reads land in, its main part starting on a page boundary. The kernel copies a
// read from the page cache at full speed only into a destination so placed: into a buffer 16 bytes
// past one (where malloc puts a large block), a read takes several times as long, enough to be the
// larger part of palvern-cli's time (docs/design/cli-threads.md). GNU cat aligns its buffer for the
// same reason.

#include <cstddef>
#include <memory>
#include <new>

class ReadBuffer
{
public:
    static constexpr std::size_t kPage = 4096;

    // size bytes from a page boundary on, and lead bytes before it (a file read from lead bytes
    // before a page-aligned offset then lands page-aligned where that offset is).
    explicit ReadBuffer(std::size_t size, std::size_t lead = 0)
        : padding_(Rounded(lead) - lead)
        , memory_(static_cast<char *>(
              ::operator new(Rounded(Rounded(lead) + size), std::align_val_t(kPage))))
    {}

    // The lead bytes, then the size bytes.
    char *data() const noexcept { return memory_.get() + padding_; }

private:
    static constexpr std::size_t Rounded(std::size_t bytes) noexcept
    {
        return (bytes + kPage - 1) / kPage * kPage;
    }

    struct Free
    {
        void operator()(char *memory) const noexcept
        {
            ::operator delete(memory, std::align_val_t(kPage));
        }
    };

    std::size_t padding_;
    std::unique_ptr<char[], Free> memory_;
};
