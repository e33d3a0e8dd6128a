# Helpers shared by every library folder.
#
# A library folder keeps its sources beside their headers and its tests in tests/; new files are picked up
# without editing the folder's CMakeLists.txt, so parallel work in one folder does not collide.

# quorda_library(<target> STATIC|SHARED [LINKS <libs>...])
function(quorda_library target kind)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${target} ${kind} ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    if(ARG_LINKS)
        target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    endif()
endfunction()

# quorda_suite_tests(<target> [PROPERTIES <name> <value>...]): a CTest test per test suite of the GoogleTest
# executable <target>, named <target>.<Suite> and labelled <target>; the suites are listed from the executable
# before CTest runs (cmake/QuordaSuiteTests.cmake). A suite may take 5 minutes, and 60 seconds (or CASE_TIMEOUT)
# more per case: the limits only end a suite that hangs, and a 2-core machine running two suites beside other load
# gives a suite half a core.
function(quorda_suite_tests target)
    cmake_parse_arguments(ARG "" "CASE_TIMEOUT" "PROPERTIES" ${ARGN})
    if(NOT ARG_CASE_TIMEOUT)
        set(ARG_CASE_TIMEOUT 60)
    endif()
    set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites)
    string(CONCAT content
        "if(EXISTS [==[$<TARGET_FILE:${target}>]==])\n"
        "  if(NOT EXISTS [==[${base}.cmake]==] OR\n"
        "     NOT [==[${base}.cmake]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR\n"
        "     NOT [==[${base}.cmake]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
        "    include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/QuordaSuiteTests.cmake]==])\n"
        "    quorda_write_suite_tests(TARGET [==[${target}]==] EXECUTABLE [==[$<TARGET_FILE:${target}>]==]\n"
        "      WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==] CTEST_FILE [==[${base}.cmake]==]\n"
        "      LIST_TIMEOUT 300 BASE_TIMEOUT 300 TEST_TIMEOUT ${ARG_CASE_TIMEOUT} PROPERTIES [==[${ARG_PROPERTIES}]==])\n"
        "  endif()\n"
        "  include([==[${base}.cmake]==])\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    file(GENERATE OUTPUT ${base}_include.cmake CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# quorda_test_paths(<sources>...): gives the checkout's paths (QUORDA_SOURCE_DIR, QUORDA_TESTDATA_DIR) only to the
# test files that use them, directly or through a header of their folder. Every other test object
# then compiles alike in every checkout, so ccache shares it between clones.
function(quorda_test_paths)
    set(markers "QUORDA_SOURCE_DIR" "QUORDA_TESTDATA_DIR")
    set(headers ${ARGN})
    list(FILTER headers INCLUDE REGEX "[.]h$")
    set(grown TRUE)
    while(grown)
        set(grown FALSE)
        list(JOIN markers "|" pattern)
        foreach(header IN LISTS headers)
            get_filename_component(name ${header} NAME)
            string(REPLACE "." "[.]" marker ${name})
            if(NOT marker IN_LIST markers)
                file(STRINGS ${header} uses REGEX "${pattern}")
                if(uses)
                    list(APPEND markers ${marker})
                    set(grown TRUE)
                endif()
            endif()
        endforeach()
    endwhile()
    list(JOIN markers "|" pattern)
    foreach(source IN LISTS ARGN)
        file(STRINGS ${source} uses REGEX "${pattern}")
        if(uses)
            set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS
                QUORDA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                QUORDA_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/../shared/testdata")
        endif()
    endforeach()
endfunction()

# quorda_test_code_options(<target>): in the sanitizer build, the test code itself (test files, test helpers, fuzz
# replays) compiles without optimisation, without UndefinedBehaviorSanitizer and without debug information; the
# libraries under test keep all three. Test files are large functions of assertion macros: at -O1 with both sanitizers
# they took about two thirds of a cold build, and about a third of that without these. AddressSanitizer stays, so a
# test that misuses memory still fails.
function(quorda_test_code_options target)
    if(QUORDA_SANITIZE AND NOT QUORDA_FUZZ)
        target_compile_options(${target} PRIVATE -O0 -g0 -fno-sanitize=undefined)
    endif()
endfunction()

# quorda_tests(<target> [CASE_TIMEOUT <s>] LINKS <libs>...): one GoogleTest executable from tests/*.cpp; each of
# its test suites becomes a CTest test (quorda_suite_tests) allowed 300 s plus CASE_TIMEOUT (60) a case.
function(quorda_tests target)
    if(NOT QUORDA_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "CASE_TIMEOUT" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main GTest::gmock)
    quorda_test_code_options(${target})
    # CTest starts a test program once per suite. As a position-independent executable, the largest of them spent
    # over half of each start in the dynamic loader applying millions of relative relocations; linked at a fixed
    # address they need none.
    target_link_options(${target} PRIVATE -no-pie)
    quorda_test_paths(${sources})
    quorda_suite_tests(${target} CASE_TIMEOUT "${ARG_CASE_TIMEOUT}" PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# quorda_version_section(<target> DESCRIPTION <text> [PLUGIN]): gives a program or plug-in its version data, an
# ELF section that platform/FileVersion.h reads (Linux program files carry no version resource of their own).
function(quorda_version_section target)
    cmake_parse_arguments(ARG "PLUGIN" "DESCRIPTION" "" ${ARGN})
    set(QV_COMPANY "")
    set(QV_COPYRIGHT "")
    set(QV_DESCRIPTION "${ARG_DESCRIPTION}")
    set(QV_INTERNAL_NAME "${target}")
    if(ARG_PLUGIN)
        set(QV_ORIGINAL_NAME "${target}.so")
        set(QV_FILE_TYPE 2)
    else()
        set(QV_ORIGINAL_NAME "${target}")
        set(QV_FILE_TYPE 1)
    endif()
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_section.cpp)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionSection.cpp.in ${generated} @ONLY)
    target_sources(${target} PRIVATE ${generated})
endfunction()
