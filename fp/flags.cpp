#include <cfenv>

#include <hydrokit/fp/flags.h>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define HYDROKIT_X86 1
#endif

namespace hydrokit::fp {
namespace {

// x86 keeps the denormal-operand flag next to the standard ones, in MXCSR (SSE arithmetic)
// and in the x87 status word, but <cfenv> does not name it.
#ifdef HYDROKIT_X86
constexpr unsigned denormal_bit = 0x02;

unsigned x87_status() {
  unsigned short status = 0;
  __asm__ volatile("fnstsw %0" : "=m"(status));
  return status;
}
#endif

}  // namespace

unsigned raised_flags() {
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  unsigned flags = 0;
  if (raised & FE_INVALID) flags |= FlagInvalid;
  if (raised & FE_DIVBYZERO) flags |= FlagDivideByZero;
  if (raised & FE_OVERFLOW) flags |= FlagOverflow;
  if (raised & FE_UNDERFLOW) flags |= FlagUnderflow;
#ifdef HYDROKIT_X86
  if ((_mm_getcsr() | x87_status()) & denormal_bit) flags |= FlagDenormal;
#endif
  return flags;
}

void clear_flags() {
  restore_flags(0);
}

void restore_flags(unsigned flags) {
  std::feclearexcept(FE_ALL_EXCEPT);
  int raise = 0;
  if (flags & FlagInvalid) raise |= FE_INVALID;
  if (flags & FlagDivideByZero) raise |= FE_DIVBYZERO;
  if (flags & FlagOverflow) raise |= FE_OVERFLOW;
  if (flags & FlagUnderflow) raise |= FE_UNDERFLOW;
  if (raise != 0) std::feraiseexcept(raise);  // traps are off: this only sets the flags
#ifdef HYDROKIT_X86
  unsigned csr = _mm_getcsr() & ~denormal_bit;
  if (flags & FlagDenormal) csr |= denormal_bit;
  _mm_setcsr(csr);
  if (!(flags & FlagDenormal) && (x87_status() & denormal_bit)) {
    // feclearexcept leaves x87's denormal flag alone; clear it in the saved environment.
    std::fenv_t env;
    std::fegetenv(&env);
    env.__status_word &= static_cast<unsigned short>(~denormal_bit);
    std::fesetenv(&env);
  }
#endif
}

std::string describe_flags(unsigned flags) {
  static const struct {
    unsigned flag;
    const char* name;
  } names[] = {{FlagInvalid, "invalid"},
               {FlagDivideByZero, "division by zero"},
               {FlagOverflow, "overflow"},
               {FlagUnderflow, "underflow"},
               {FlagDenormal, "denormal"}};
  std::string text;
  for (const auto& n : names) {
    if (!(flags & n.flag)) continue;
    if (!text.empty()) text += ", ";
    text += n.name;
  }
  return text;
}

}  // namespace hydrokit::fp
