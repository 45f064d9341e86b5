# Run by CTest after the discovered tests are defined (a TEST_INCLUDE_FILES script): gives the label
# "tsan" to every test of a suite the test program names with ALSO_UNDER_THREAD_SANITIZER
# (support/ThreadSanitizerSuites.h). librarian_tests_TESTS holds the discovered test names.
if(NOT EXISTS "${librarian_test_program}" OR NOT DEFINED librarian_tests_TESTS)
    return()
endif()

execute_process(COMMAND "${librarian_test_program}" --list-thread-sanitizer-suites
                OUTPUT_VARIABLE suites RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(WARNING "${librarian_test_program} could not list its ThreadSanitizer suites: no test has the label tsan")
    return()
endif()
string(REGEX REPLACE "\n$" "" suites "${suites}")
string(REPLACE "\n" ";" suites "${suites}")

foreach(test IN LISTS librarian_tests_TESTS)
    # "Suite.Test", or "Prefix/Suite.Test/parameter" for a parameterised one.
    string(REGEX REPLACE "^([^/.]*/)?([^/.]*)\\..*$" "\\2" suite "${test}")
    list(FIND suites "${suite}" found)
    if(NOT found EQUAL -1)
        set_tests_properties("${test}" PROPERTIES LABELS tsan)
    endif()
endforeach()
