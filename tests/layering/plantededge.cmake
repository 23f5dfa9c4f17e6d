# cmake -DBUILD_DIR=<build folder> -P plantededge.cmake: builds the two planted timeline sources
# (see CMakeLists.txt here) and fails unless the downward one compiles and the upward one stops
# at its include of the library browser's header.
function(build target result output)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

build(layering_downward code out)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "The timeline's own includes do not compile:\n${out}")
endif()
build(layering_upward code out)
if(code EQUAL 0)
    message(FATAL_ERROR "A timeline source that includes the library browser's header compiled: "
                        "the timeline can see the areas above it.")
endif()
if(NOT out MATCHES "mvfinder\\.h")
    message(FATAL_ERROR "The planted edge failed, but not at its include:\n${out}")
endif()
message(STATUS "The planted include of mvfinder.h in the timeline fails to compile, as it must.")
