# GoogleTest is built from Debian's source package with the lane's own compiler, MinGW included.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# vf_add_gtest(name SOURCES ... LIBS ... [LABELS ...] [PROPERTIES ...]): one test executable whose
# cases CTest lists one by one; LABELS (cmake/TestLabels.cmake) and PROPERTIES (name value pairs)
# apply to each of them. A label applies to every case, so cases that earn a label and cases that
# do not live in executables of their own.
function(vf_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  if("LABELS" IN_LIST ARG_PROPERTIES)
    message(FATAL_ERROR "${name}: labels go in LABELS, where the threads lane learns of them")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main vf_warnings)
  # Tests may look at the system itself, through its own headers.
  if(WIN32)
    target_link_libraries(${name} PRIVATE vf_win32_system)
  endif()
  if("threads" IN_LIST ARG_LABELS)
    vf_threads_lane_needs(${name})
  endif()
  if(VF_RUN_TESTS)
    # Listing at test time keeps a cross build from needing the emulator while it builds.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 120 ${ARG_PROPERTIES})
    if(ARG_LABELS)
      # PROPERTIES reach the listed cases as one flat list, where two labels would read as a label
      # and a property name; the labels go on the listed cases afterwards instead.
      set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
      file(WRITE ${label_file}
           "if(${name}_TESTS)\n"
           "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\n"
           "endif()\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
    endif()
  endif()
endfunction()
