# The labels a test carries, given where it is declared (vf_add_gtest's LABELS, or vf_test_labels
# for a test declared with add_test):
#   threads        the test starts a thread, uses the module's own thread (the current interface on
#                  Linux) or releases the plug-in from another thread. The linux-tsan lane runs
#                  exactly these tests and builds exactly what they need: the target threads_lane.
#   window-timing  the test drives real windows by pointer and keys, and on a busy machine may lose
#                  to the window system's own timing (wine's stale pointer place, a window manager
#                  placing a window late). scripts/test-all.sh runs such a test once more after a
#                  failure, except in the sanitizer lanes; any other test fails its lane at once.
add_custom_target(threads_lane)

# vf_threads_lane_needs(TARGET...): the threads lane builds these targets, and checks that it did.
function(vf_threads_lane_needs)
  add_dependencies(threads_lane ${ARGN})
  foreach(target IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY VF_THREADS_LANE_FILES "$<TARGET_FILE:${target}>")
  endforeach()
endfunction()

# vf_test_labels(TEST LABELS label... [NEEDS target...]): labels a test declared with add_test. A
# test labelled threads names the targets it runs (NEEDS), which the threads lane then builds.
function(vf_test_labels test)
  cmake_parse_arguments(ARG "" "" "LABELS;NEEDS" ${ARGN})
  set_tests_properties(${test} PROPERTIES LABELS "${ARG_LABELS}")
  if("threads" IN_LIST ARG_LABELS)
    if(NOT ARG_NEEDS)
      message(FATAL_ERROR "${test} is labelled threads: name the targets it runs (NEEDS)")
    endif()
    vf_threads_lane_needs(${ARG_NEEDS})
  endif()
endfunction()

# vf_add_threads_lane_check(): after every test is declared. A test of the lane itself fails when a
# target of a threads test was not built: CTest lists a test program that is not there as one
# placeholder without labels, so its cases would otherwise drop out of the lane unseen.
function(vf_add_threads_lane_check)
  get_property(files GLOBAL PROPERTY VF_THREADS_LANE_FILES)
  add_test(NAME threads_lane_built
           COMMAND bash -c [=[missing=0
for file; do [[ -e $file ]] || { echo "not built for the threads lane: $file"; missing=1; }; done
exit $missing]=] threads_lane_built ${files})
  set_tests_properties(threads_lane_built PROPERTIES LABELS threads)
endfunction()
