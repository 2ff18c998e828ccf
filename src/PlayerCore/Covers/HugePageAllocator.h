#pragma once
// HugePageAllocator: an allocator of blocks offered for transparent huge pages, and the cover planes
// and pictures that use it.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace quarl {

namespace hugepages {
// Large blocks are aligned to 2 MiB and offered to the kernel for transparent huge pages: a cover
// plane of 3840 × 3840 doubles otherwise costs tens of thousands of page faults on first touch.
void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;
// Gives back to the kernel the whole pages of bytes from … to of a block of `bytes` bytes from
// allocate, for a caller that reads none of the bytes before `to` again (they read as zero after).
// The page holding `from` is given back too, so successive calls may pass the last `to` as `from`.
// Small blocks share their pages with other blocks and are left as they are.
void discardFront(void* block, std::size_t bytes, std::size_t from, std::size_t to) noexcept;
} // namespace hugepages

template <typename T> struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <typename U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(hugepages::allocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { hugepages::release(block, count * sizeof(T)); }

    // Sized construction leaves the values unset: the renderers write every value of a plane in their
    // parallel row loops, so the pages are first touched (and zeroed by the kernel) there and not in
    // one serial pass. Values given explicitly, as in CoverPlane(n, 0.0), are stored as usual.
    template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <typename U> friend bool operator==(const HugePageAllocator&, const HugePageAllocator<U>&) {
        return true;
    }
};

// One plane of a cover picture: n × n doubles, row-major.
using CoverPlane = std::vector<double, HugePageAllocator<double>>;
// A rendered cover: n × n × 4 bytes of 8-bit sRGB with alpha.
using CoverBytes = std::vector<uint8_t, HugePageAllocator<uint8_t>>;

// discardFront for the values from … to of a plane whose values before `to` are no longer read.
inline void discardFront(CoverPlane& plane, std::size_t from, std::size_t to) noexcept {
    hugepages::discardFront(plane.data(), plane.size() * sizeof(double), from * sizeof(double),
                            to * sizeof(double));
}

} // namespace quarl
