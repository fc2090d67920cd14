// The global operator new and delete, replaced for a test program whose
// allocations can be made to fail. Every form of new asks
// orvane::testing::AllocationFails(size), which the program defines, and then
// throws std::bad_alloc (the nothrow forms return null) instead of
// allocating. Every form of delete frees. Include this header in exactly one
// source file of the program; the threads the program starts use the same
// operators.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace orvane::testing {

// Whether this allocation of size bytes is to fail. Called from any thread.
bool AllocationFails(std::size_t size);

namespace detail {

inline void* Allocate(std::size_t size, std::size_t alignment, bool nothrow) {
  void* p = nullptr;
  if (!AllocationFails(size)) {
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) {
      p = std::malloc(size);
    } else if (::posix_memalign(&p, alignment, size) != 0) {
      p = nullptr;
    }
  }
  if (p == nullptr && !nothrow) throw std::bad_alloc();
  return p;
}

}  // namespace detail
}  // namespace orvane::testing

void* operator new(std::size_t size) { return orvane::testing::detail::Allocate(size, 0, false); }
void* operator new[](std::size_t size) { return orvane::testing::detail::Allocate(size, 0, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return orvane::testing::detail::Allocate(size, 0, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return orvane::testing::detail::Allocate(size, 0, true);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return orvane::testing::detail::Allocate(size, static_cast<std::size_t>(a), false);
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return orvane::testing::detail::Allocate(size, static_cast<std::size_t>(a), false);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return orvane::testing::detail::Allocate(size, static_cast<std::size_t>(a), true);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return orvane::testing::detail::Allocate(size, static_cast<std::size_t>(a), true);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
