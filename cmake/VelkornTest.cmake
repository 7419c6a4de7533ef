# velkorn_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>])
# One executable per test file, registered with CTest, run in a working
# directory of its own (the settings file lives there) on the offscreen platform.
function(velkorn_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt5::Test ${T_LIBS})
    set(workdir ${CMAKE_BINARY_DIR}/testrun/${T_NAME})
    file(MAKE_DIRECTORY ${workdir})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${workdir})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;VELKORN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
