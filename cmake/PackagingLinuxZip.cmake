# Makes the archive for the player's Linux build from a built tree: VindeluxFan-<version>-linux-x86_64.zip
# holding, under a folder of the archive's name, the plug-in's folder VindeluxFan/ (the stripped
# module VindeluxFan.so and the platform library it finds beside itself), INSTALL.txt, LICENSE.txt
# and SHA256SUMS.txt, and the archive's own checksum beside it. The binaries are taken as the
# runtime component installs them, with their run path reduced to their own folder. Entries carry
# SOURCE_DATE_EPOCH (or 1980, where ZIP times begin) and come in sorted order, so two runs give the same file.
# Usage: cmake -DTREE=BUILD_TREE -DOUT=DIR -DVERSION=X.Y -DSOURCE=PROJECT_DIR -P PackagingLinuxZip.cmake
foreach(var TREE OUT VERSION SOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
set(name VindeluxFan-${VERSION}-linux-x86_64)
set(stage ${OUT}/stage)
file(REMOVE_RECURSE ${stage} ${OUT}/${name}.zip ${OUT}/${name}.zip.sha256)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${TREE} --component runtime --strip
                        --prefix ${stage}/install
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(folder ${stage}/${name})
file(MAKE_DIRECTORY ${folder}/VindeluxFan)
foreach(library VindeluxFan.so libvindelux-platform.so)
  file(COPY_FILE ${stage}/install/lib/vindelux-fan/${library} ${folder}/VindeluxFan/${library})
endforeach()

set(PROJECT_VERSION ${VERSION})
configure_file(${SOURCE}/packaging/INSTALL-linux.txt ${folder}/INSTALL.txt @ONLY)
file(COPY_FILE ${SOURCE}/LICENSE ${folder}/LICENSE.txt)
set(sums "")
foreach(library libvindelux-platform.so VindeluxFan.so)
  file(SHA256 ${folder}/VindeluxFan/${library} sum)
  string(APPEND sums "${sum}  VindeluxFan/${library}\n")
endforeach()
file(WRITE ${folder}/SHA256SUMS.txt "${sums}")

set(entries
  ${name}/INSTALL.txt
  ${name}/LICENSE.txt
  ${name}/SHA256SUMS.txt
  ${name}/VindeluxFan/VindeluxFan.so
  ${name}/VindeluxFan/libvindelux-platform.so)
# A ZIP entry's time starts in 1980; without SOURCE_DATE_EPOCH the archive takes that start.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(when "1980-01-01 00:00:00")
else()
  string(TIMESTAMP when "%Y-%m-%d %H:%M:%S" UTC)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT}/${name}.zip --format=zip "--mtime=${when} UTC"
                        ${entries}
                WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 ${OUT}/${name}.zip sum)
file(WRITE ${OUT}/${name}.zip.sha256 "${sum}  ${name}.zip\n")
message(STATUS "${OUT}/${name}.zip")
