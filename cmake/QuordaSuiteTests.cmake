# Writes the CTest tests of one GoogleTest executable, one per test suite: `<target>.<Suite>` runs
# `--gtest_filter=<Suite>.*` in one process.
#
# CTest includes this before it runs (see quorda_suite_tests in QuordaHelpers.cmake) and the list is made again
# whenever the executable is newer than it, so suites that are added or removed show up without a new configure.
# One process per suite instead of one per test case: the start of a test process under the sanitizers (the
# libraries' static registrations, Qt, AddressSanitizer's shadow memory) costs more than most test cases.

function(quorda_write_suite_tests)
    cmake_parse_arguments(ARG "" "TARGET;EXECUTABLE;WORKING_DIR;CTEST_FILE;LIST_TIMEOUT;BASE_TIMEOUT;TEST_TIMEOUT"
                          "PROPERTIES" ${ARGN})
    execute_process(
        COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests
        WORKING_DIRECTORY "${ARG_WORKING_DIR}"
        TIMEOUT ${ARG_LIST_TIMEOUT}
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARG_EXECUTABLE} --gtest_list_tests failed (${result}):\n${output}\n${errors}")
    endif()

    # The listing: a suite's line ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."), then its cases indented by
    # two spaces. Brackets and semicolons of the parameter comments are dropped before the text becomes a list.
    string(REGEX REPLACE "[][;]" "" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(suites "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ #]+)\\.( *#.*)?$")
            set(suite "${CMAKE_MATCH_1}")
            list(APPEND suites "${suite}")
            set(enabled_${suite} 0)
        elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite)
            set(case "${CMAKE_MATCH_1}")
            if(NOT suite MATCHES "^DISABLED_" AND NOT case MATCHES "^DISABLED_")
                math(EXPR enabled_${suite} "${enabled_${suite}} + 1")
            endif()
        endif()
    endforeach()

    set(script "")
    foreach(suite IN LISTS suites)
        set(name "${ARG_TARGET}.${suite}")
        set(cases ${enabled_${suite}})
        math(EXPR timeout "${ARG_BASE_TIMEOUT} + ${ARG_TEST_TIMEOUT} * ${cases}")
        string(APPEND script "add_test([==[${name}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n")
        # A suite of disabled cases only stays in the list, shown as disabled; the disabled cases of other suites
        # are left out by GoogleTest itself, which names their number at the end of the suite's output.
        if(cases EQUAL 0)
            string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
        endif()
        # Skipped when every case of the suite skipped itself (and so none failed), passed when some ran.
        if(cases EQUAL 1)
            set(skipped "\\[  SKIPPED \\] 1 test, listed below")
        else()
            set(skipped "\\[  SKIPPED \\] ${cases} tests, listed below")
        endif()
        string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES"
               " WORKING_DIRECTORY [==[${ARG_WORKING_DIR}]==]"
               " TIMEOUT ${timeout}"
               " LABELS [==[${ARG_TARGET}]==]"
               " SKIP_REGULAR_EXPRESSION [==[${skipped}]==]")
        foreach(property IN LISTS ARG_PROPERTIES)
            string(APPEND script " [==[${property}]==]")
        endforeach()
        string(APPEND script ")\n")
    endforeach()
    file(WRITE "${ARG_CTEST_FILE}" "${script}")
endfunction()
