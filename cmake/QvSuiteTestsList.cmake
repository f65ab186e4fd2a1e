# Included by CTest (see qv_discover_suites in QvSuiteTests.cmake): lists the test
# program's tests with --gtest_list_tests and writes one add_test per test suite to the
# given file, which CTest then reads.
#
# qv_write_suite_tests(PROGRAM exe NAME prefix FILE out WORKING_DIRECTORY dir
#                      DISCOVERY_TIMEOUT seconds [PROPERTIES name value...])
# CTest reads this file without a project's policies: the function keeps these.
cmake_policy(VERSION 3.25)

function(qv_write_suite_tests)
    cmake_parse_arguments(QV "" "PROGRAM;NAME;FILE;WORKING_DIRECTORY;DISCOVERY_TIMEOUT" "PROPERTIES" ${ARGN})
    execute_process(COMMAND "${QV_PROGRAM}" --gtest_list_tests
        WORKING_DIRECTORY "${QV_WORKING_DIRECTORY}"
        TIMEOUT ${QV_DISCOVERY_TIMEOUT}
        OUTPUT_VARIABLE listed
        ERROR_VARIABLE errors
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${QV_PROGRAM} --gtest_list_tests failed (${result}):\n${listed}${errors}")
    endif()
    # The list names each suite on a line of its own ("Suite." or "Prefix/Suite/0.  # ..."),
    # its tests on the indented lines after it; anything else the program prints is not a name.
    string(REPLACE ";" "" listed "${listed}")
    string(REPLACE "\n" ";" lines "${listed}")
    set(suites)
    set(enabled)
    set(suite "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
            set(suite "${CMAKE_MATCH_1}")
            list(APPEND suites "${suite}")
        elseif(line MATCHES "^  [A-Za-z_]" AND NOT suite STREQUAL "")
            string(STRIP "${line}" test)
            if(NOT suite MATCHES "^DISABLED_" AND NOT test MATCHES "^DISABLED_")
                list(APPEND enabled "${suite}")
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES suites)
    # GoogleTest's summary when every test it ran was skipped and none failed: the suite
    # is then reported as skipped, as each of its tests was before. The leak checker's
    # list of the suppressions it used may follow the summary.
    set(all_skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*\n*(-+\nSuppressions used:.*)?$")
    # Where the run gives a display (QV_TESTS_NEED_DISPLAY, set by scripts/xvfb.sh), a
    # test skipped for want of one fails its suite instead, and no suite counts as skipped.
    set(display_skip "Skipped\n[^\n]*(no display|no X display|no XTEST)")
    set(script "")
    foreach(suite IN LISTS suites)
        set(name "${QV_NAME}:${suite}")
        string(APPEND script "add_test([==[${name}]==] [==[${QV_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n")
        set(properties WORKING_DIRECTORY "${QV_WORKING_DIRECTORY}" ${QV_PROPERTIES})
        if(NOT suite IN_LIST enabled)
            list(APPEND properties DISABLED TRUE)
        endif()
        string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES")
        foreach(item IN LISTS properties)
            string(APPEND script " [==[${item}]==]")
        endforeach()
        string(APPEND script ")\n")
        string(APPEND script "if(DEFINED ENV{QV_TESTS_NEED_DISPLAY})\n"
            "  set_tests_properties([==[${name}]==] PROPERTIES FAIL_REGULAR_EXPRESSION [==[${display_skip}]==])\n"
            "else()\n"
            "  set_tests_properties([==[${name}]==] PROPERTIES SKIP_REGULAR_EXPRESSION [==[${all_skipped}]==])\n"
            "endif()\n")
    endforeach()
    file(WRITE "${QV_FILE}" "${script}")
endfunction()
