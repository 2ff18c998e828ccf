// HugePageAllocator: an allocator of blocks offered for transparent huge pages, and the cover planes
// and pictures that use it.
#include "PlayerCore/Covers/HugePageAllocator.h"

#include <algorithm>
#include <cstdlib>

#include <sys/mman.h>

namespace quarl::hugepages {

namespace {
constexpr std::size_t hugePage = std::size_t{1} << 21;
constexpr std::size_t largeBlock = 2 * hugePage;
constexpr std::size_t page = 4096;
} // namespace

void* allocate(std::size_t bytes) {
    if (bytes < largeBlock) {
        return ::operator new(bytes == 0 ? 1 : bytes);
    }
    const std::size_t rounded = (bytes + hugePage - 1) & ~(hugePage - 1);
    void* block = std::aligned_alloc(hugePage, rounded);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    // Only advice: without huge pages the block works the same, only slower to touch.
    (void)madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

void release(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) {
        return;
    }
    if (bytes < largeBlock) {
        ::operator delete(block);
    } else {
        std::free(block);
    }
}

void discardFront(void* block, std::size_t bytes, std::size_t from, std::size_t to) noexcept {
    if (block == nullptr || bytes < largeBlock) {
        return;
    }
    // Large blocks start on a huge page, so offsets rounded down to a page are page-aligned addresses.
    to = std::min(to, bytes) & ~(page - 1);
    from &= ~(page - 1);
    if (from < to) {
        (void)madvise(static_cast<char*>(block) + from, to - from, MADV_DONTNEED);
    }
}

} // namespace quarl::hugepages
