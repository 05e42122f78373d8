# Build helpers shared by every folder.

set(ZELVARO_DATA_FOLDERS Rules Schemas Templates Graphics Help Exports Samples)
set(ZELVARO_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/sanitizers/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${CMAKE_SOURCE_DIR}/sanitizers/ubsan.supp"
    "QT_QPA_PLATFORM=offscreen"
    # The scheduler refuses to run systemctl: no test touches the user's schedule.
    "ZELVARO_TEST_NO_SYSTEMCTL=1")

find_package(FLEX 2.6 REQUIRED)
find_package(BISON 3.8 REQUIRED)

# Scanners (*.l) and grammars (*.y) of a folder and its sub-folders are
# generated into one build folder as C++ sources; a grammar <Name>.y also
# yields its token header <Name>Tokens.h there. Sets <out_var> to the
# generated sources.
function(zelvaro_generate_parsers out_var)
    set(grammar_patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.y)
    set(scanner_patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.l)
    foreach(sub ${ARGN})
        list(APPEND grammar_patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.y)
        list(APPEND scanner_patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.l)
    endforeach()
    file(GLOB grammars CONFIGURE_DEPENDS ${grammar_patterns})
    file(GLOB scanners CONFIGURE_DEPENDS ${scanner_patterns})
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
    set(generated "")
    foreach(y ${grammars})
        get_filename_component(stem ${y} NAME_WE)
        # -Werror makes a changed conflict count (%expect) fail the build.
        bison_target(${stem} ${y} ${dir}/${stem}.cpp
                     DEFINES_FILE ${dir}/${stem}Tokens.h COMPILE_FLAGS "-Wall -Werror")
        list(APPEND generated ${BISON_${stem}_OUTPUTS})
    endforeach()
    foreach(l ${scanners})
        get_filename_component(stem ${l} NAME_WE)
        flex_target(${stem} ${l} ${dir}/${stem}.cpp)
        # The skeleton keeps its own fatal-error routine, which ours replaces.
        set_source_files_properties(${FLEX_${stem}_OUTPUTS} PROPERTIES COMPILE_OPTIONS -Wno-unused-function)
        list(APPEND generated ${FLEX_${stem}_OUTPUTS})
    endforeach()
    if(generated)
        file(MAKE_DIRECTORY ${dir})
    endif()
    set(${out_var} ${generated} PARENT_SCOPE)
endfunction()

# One static library per Source/ folder, its SUBDIRS included; files are
# picked up by name so that adding a class needs no edit here.
function(zelvaro_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;SUBDIRS" ${ARGN})
    set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(sub ${ARG_SUBDIRS})
        list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    zelvaro_generate_parsers(generated ${ARG_SUBDIRS})
    list(APPEND sources ${generated})
    if(sources)
        set(scope PUBLIC)
        add_library(${name} STATIC ${sources})
    else()
        set(scope INTERFACE)
        add_library(${name} INTERFACE)
    endif()
    target_include_directories(${name} ${scope} ${CMAKE_SOURCE_DIR}/Source)
    if(generated)
        # Token headers are included by name ("HtmlParserTokens.h"), by the
        # scanners, their compilers and the tests.
        target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
    endif()
    target_link_libraries(${name} ${scope} ${ARG_DEPENDS})
    target_compile_definitions(${name} ${scope}
        ZELVARO_VERSION="${PROJECT_VERSION}"
        ZELVARO_BUILD_NUMBER=${PROJECT_VERSION_PATCH})
endfunction()

# Unit tests of a subsystem: *Test.cpp form test_<sub>, *IntegrationTest.cpp
# form test_<sub>_integration, *GuiTest.cpp form test_<sub>_gui.
function(zelvaro_tests sub)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
    set(unit "")
    set(integration "")
    set(gui "")
    foreach(f ${all})
        if(f MATCHES "IntegrationTest\\.cpp$")
            list(APPEND integration ${f})
        elseif(f MATCHES "GuiTest\\.cpp$")
            list(APPEND gui ${f})
        else()
            list(APPEND unit ${f})
        endif()
    endforeach()
    foreach(kind unit integration gui)
        if(NOT ${kind})
            continue()
        endif()
        if(kind STREQUAL "unit")
            set(exe test_${sub})
        else()
            set(exe test_${sub}_${kind})
        endif()
        add_executable(${exe} ${${kind}} ${support})
        target_link_libraries(${exe} PRIVATE ${ARG_DEPENDS} zelvaro_testsupport GTest::gtest GTest::gmock)
        # A folder with its own TestMain.cpp (e.g. one that makes a Qt application) uses it.
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/TestMain.cpp)
            target_sources(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/TestMain.cpp)
        else()
            target_link_libraries(${exe} PRIVATE GTest::gtest_main)
        endif()
        target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
        target_compile_definitions(${exe} PRIVATE
            ZELVARO_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
            ZELVARO_DATA_ROOT="${CMAKE_BINARY_DIR}/bin")
        gtest_discover_tests(${exe}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS ${kind})
        # The environment is a list, which the discovery's PROPERTIES would
        # cut to its first entry; set it once the tests are known instead.
        set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}_environment.cmake)
        file(WRITE ${environment_file}
            "if(${exe}_TESTS)\n"
            "  set_tests_properties(\${${exe}_TESTS} PROPERTIES ENVIRONMENT \"${ZELVARO_SANITIZER_ENV}\")\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
    endforeach()
endfunction()

# A fuzz target <name>.cpp defines LLVMFuzzerTestOneInput. Normally it links
# the plain driver, which replays files; CTest replays the committed corpus.
function(zelvaro_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPENDS})
    if(ZELVARO_LIBFUZZER)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(fuzz_${name} PRIVATE zelvaro_fuzzdriver)
        add_test(NAME fuzz_${name}
                 COMMAND fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
        set_tests_properties(fuzz_${name} PROPERTIES
            LABELS fuzz ENVIRONMENT "${ZELVARO_SANITIZER_ENV}")
    endif()
endfunction()

# The program finds its data folders beside its executable. Schemas/ gets
# the DTDs and catalogs of Debian's w3c-sgml-lib as its sgml-lib subfolder.
set(ZELVARO_SGML_LIB /usr/share/xml/w3c-sgml-lib/schema/dtd)
function(zelvaro_lay_data_folders)
    set(bin ${CMAKE_BINARY_DIR}/bin)
    file(MAKE_DIRECTORY ${bin}/Schemas)
    foreach(folder ${ZELVARO_DATA_FOLDERS})
        if(folder STREQUAL "Schemas" OR folder STREQUAL "Rules")
            continue()
        endif()
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${bin}/${folder} SYMBOLIC)
        install(DIRECTORY ${CMAKE_SOURCE_DIR}/${folder} DESTINATION share/zelvaro)
    endforeach()
    # Rules/ holds the rule update file packed from the rule files
    # (tools/rulepack) and the other data files; the rule files themselves
    # are read from the update file only.
    if(IS_SYMLINK ${bin}/Rules)
        file(REMOVE ${bin}/Rules)
    endif()
    file(MAKE_DIRECTORY ${bin}/Rules)
    file(GLOB rules_data RELATIVE ${CMAKE_SOURCE_DIR}/Rules ${CMAKE_SOURCE_DIR}/Rules/*)
    foreach(entry ${rules_data})
        if(NOT entry MATCHES "\\.rules\\.xml$")
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/Rules/${entry} ${bin}/Rules/${entry} SYMBOLIC)
            install(FILES ${CMAKE_SOURCE_DIR}/Rules/${entry} DESTINATION share/zelvaro/Rules)
        endif()
    endforeach()
    file(GLOB schemas RELATIVE ${CMAKE_SOURCE_DIR}/Schemas ${CMAKE_SOURCE_DIR}/Schemas/*)
    foreach(entry ${schemas})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/Schemas/${entry} ${bin}/Schemas/${entry} SYMBOLIC)
    endforeach()
    file(CREATE_LINK ${ZELVARO_SGML_LIB} ${bin}/Schemas/sgml-lib SYMBOLIC)
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/Schemas DESTINATION share/zelvaro)
    install(CODE "file(CREATE_LINK ${ZELVARO_SGML_LIB} \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/zelvaro/Schemas/sgml-lib SYMBOLIC)")
endfunction()
