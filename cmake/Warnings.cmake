# Warnings for our own targets; third-party headers come in as system includes and stay quiet.
function(pt_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                         -Wnon-virtual-dtor -Wno-missing-field-initializers)
  if(PT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
