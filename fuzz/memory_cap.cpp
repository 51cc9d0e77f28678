// SPDX-License-Identifier: MIT
// The fuzz targets run as on a machine with little memory: a request above the cap fails with
// std::bad_alloc, as it would there, instead of being granted address space that the fuzzer
// counts as a leak or as exceeding its memory limit. Programs must end such a run in order.
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t cap = std::size_t{256} << 20;

void* allocate(std::size_t n) {
  if (n > cap) throw std::bad_alloc();
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) {
  return allocate(n);
}
void* operator new[](std::size_t n) {
  return allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return n > cap ? nullptr : std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return n > cap ? nullptr : std::malloc(n == 0 ? 1 : n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
