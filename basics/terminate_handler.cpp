// The program's last words when an exception escapes or a noexcept function throws: what the
// exception says, on stderr, and abort. It replaces libstdc++'s verbose terminate handler, which
// is the same but writes the exception's type name through the C++ name demangler (about 47 KB
// of a static Windows program). Linked as an object into each shipped program, so that the
// library's own handler is never pulled in.
#include <cstdio>
#include <cstdlib>
#include <exception>

#if defined(__GLIBCXX__)
namespace __gnu_cxx {

void __verbose_terminate_handler() {
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& exception) {
      std::fputs("terminate called after throwing an exception: ", stderr);
      std::fputs(exception.what(), stderr);
      std::fputs("\n", stderr);
    } catch (...) {
      std::fputs("terminate called after throwing an exception\n", stderr);
    }
  } else {
    std::fputs("terminate called without an active exception\n", stderr);
  }
  std::abort();
}

}  // namespace __gnu_cxx
#endif
