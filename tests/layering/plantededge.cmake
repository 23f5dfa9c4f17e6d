# cmake -DBUILD_DIR=<build folder> -DALLOWED=a|b|... -DPLANTED=target=header|... -P
# plantededge.cmake: builds the planted sources of CMakeLists.txt here and fails unless every
# allowed one compiles and every planted edge stops at its include.
function(build target result output)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" allowed "${ALLOWED}")
string(REPLACE "|" ";" planted "${PLANTED}")
if(NOT allowed OR NOT planted)
    message(FATAL_ERROR "No planted edges given.")
endif()
foreach(target ${allowed})
    build(${target} code out)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "${target}: what the area may include does not compile:\n${out}")
    endif()
endforeach()
foreach(entry ${planted})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 target)
    list(GET pair 1 header)
    build(${target} code out)
    if(code EQUAL 0)
        message(FATAL_ERROR "${target}: the planted include of ${header} compiled: the area sees "
                            "a header it must not use.")
    endif()
    # GCC and Clang each say it their way.
    string(REPLACE "." "\\." pattern "${header}")
    if(NOT out MATCHES "${pattern}: No such file|'${pattern}' file not found")
        message(FATAL_ERROR "${target}: the planted edge failed, but not at its include:\n${out}")
    endif()
    message(STATUS "${target}: the include of ${header} does not compile, as it must not.")
endforeach()
