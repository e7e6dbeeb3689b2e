# Makes the archive for the player's Linux build from a built tree: VindeluxFan-<version>-linux-x86_64.zip
# holding, under a folder of the archive's name, the plug-in's folder VindeluxFan/ (the stripped
# module VindeluxFan.so and the platform library it finds beside itself), INSTALL.txt, LICENSE.txt
# and SHA256SUMS.txt, and the archive's own checksum beside it. The binaries are taken as the
# runtime component installs them, with their run path reduced to their own folder. Entries carry
# SOURCE_DATE_EPOCH and come in sorted order, so two runs on one commit give the same file.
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
# Written with zip as the Windows archives are (PackagingSortedZip.cmake): no extra fields with
# access and change times, and, when SOURCE_DATE_EPOCH is set, every entry at that time, in UTC.
find_program(ZIP_EXECUTABLE zip REQUIRED)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" -- ${entries}
                  WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_EXECUTABLE} -X -D -q -9 ${OUT}/${name}.zip
                        -- ${entries}
                WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 ${OUT}/${name}.zip sum)
file(WRITE ${OUT}/${name}.zip.sha256 "${sum}  ${name}.zip\n")
message(STATUS "${OUT}/${name}.zip")
