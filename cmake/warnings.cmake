# Every target links brindlemark_warnings; CI builds with BRINDLEMARK_WERROR=ON.
add_library(brindlemark_warnings INTERFACE)
target_compile_options(brindlemark_warnings INTERFACE
  -Wall -Wextra -Wconversion -Wsign-conversion -Wshadow -Wnon-virtual-dtor
  $<$<BOOL:${BRINDLEMARK_WERROR}>:-Werror>)
