# Sets <variable> to the name under which the dynamic loader finds the library that `-l<library>` links.
function(quillmoor_soname variable library)
    find_library(path NAMES ${library} HINTS ${ARGN} REQUIRED NO_CACHE)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${path} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
    if(NOT headers MATCHES "SONAME +([^\n]+)")
        message(FATAL_ERROR "${path} names no SONAME")
    endif()
    set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
