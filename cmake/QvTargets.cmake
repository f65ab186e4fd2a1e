# Helpers shared by every subsystem folder.
#
# qv_library(NAME DIRS dir... [DEPS lib...])
#   One static library from every .cpp under the given folders (tests and fuzzers
#   excluded), with the folders' parent src/ on the include path, and one
#   GoogleTest executable NAME_tests from every *_test.cpp under them.

# GCC 12 gives false positives of these at -O2 inside the standard library: warnings only.
set(QV_WARNINGS -Wall -Wextra -Werror -Wno-error=deprecated-declarations
    -Wno-error=restrict -Wno-error=stringop-overflow -Wno-error=stringop-overread -Wno-error=array-bounds)

function(qv_library name)
    cmake_parse_arguments(QV "" "" "DIRS;DEPS;TEST_DEPS" ${ARGN})
    set(sources)
    set(tests)
    foreach(dir IN LISTS QV_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
        foreach(f IN LISTS found)
            if(f MATCHES "_test\\.cpp$")
                list(APPEND tests "${f}")
            elseif(f MATCHES "_fuzz\\.cpp$")
            else()
                list(APPEND sources "${f}")
            endif()
        endforeach()
    endforeach()
    if(NOT sources)
        # Headers only so far.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${name} INTERFACE ${QV_DEPS} Threads::Threads)
        set(name_is_interface TRUE)
    else()
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
        target_compile_options(${name} PRIVATE ${QV_WARNINGS})
        target_link_libraries(${name} PUBLIC ${QV_DEPS} Threads::Threads)
    endif()
    if(QV_BUILD_TESTS AND tests)
        add_executable(${name}_tests ${tests})
        target_compile_options(${name}_tests PRIVATE ${QV_WARNINGS})
        target_compile_definitions(${name}_tests PRIVATE
            QV_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
            QV_BINARY_DIR="${PROJECT_BINARY_DIR}")
        # Whole archive: self-registering static objects must be present in the tests too.
        if(name_is_interface)
            target_link_libraries(${name}_tests PRIVATE ${name})
        else()
            qv_link_whole(${name}_tests ${name})
        endif()
        target_link_libraries(${name}_tests PRIVATE ${QV_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
        # Each test runs in its own process: the registries and singletons start clean.
        gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES TIMEOUT 120)
    endif()
endfunction()

# qv_link_whole(TARGET lib...)
#   Links the libraries whole, so that their self-registering static objects are kept.
#   The archive is named once, whole, ahead of the objects; the ordinary link of the
#   same library that follows brings its dependencies and pulls nothing twice.
function(qv_link_whole target)
    foreach(lib IN LISTS ARGN)
        target_link_libraries(${target} PRIVATE ${lib})
        # One SHELL: option, so that CMake's de-duplication of options keeps every group.
        target_link_options(${target} PRIVATE
            "SHELL:-Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:${lib}>")
    endforeach()
endfunction()
