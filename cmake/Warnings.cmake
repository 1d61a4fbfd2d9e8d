# Project-wide warning set, applied per target with hs_set_warnings(target).
function(hs_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wsign-conversion -Wnon-virtual-dtor -Werror=return-type)
endfunction()
