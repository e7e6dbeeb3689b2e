# The release packages, made by CPack from the "runtime" install component only (tests, benchmarks
# and the libraries built for them install nothing into a package):
#   Windows: VindeluxFan-<version>-win32.zip (win64 for the 64-bit build) with the stripped DLL where
#            a current player keeps its plug-ins (Plugins/VindeluxFan/VindeluxFan.dll), the install
#            text, the licence and the DLL's SHA-256 checksum.
#   Linux:   vindelux-fan_<version>_<arch>.deb with fanhost as a command, the module and its
#            platform library in /usr/lib/vindelux-fan, where fanhost finds them; a desktop entry
#            that starts fanhost --capture, its icon and fanhost's manual page.
#            vindelux-fan-audacious_<version>_<arch>.deb ("audacious" component) with the
#            Audacious plug-ins beside them, linked into Audacious' folder of visualisations; it
#            depends on the Audacious version they were built for.
#            vindelux-fan-qmmp_<version>_<arch>.deb ("qmmp" component) with the Qmmp plug-in
#            beside them, linked into Qmmp's folder of visualisations; it depends on the Qmmp 1
#            series it was built for.
#            vindelux-fan-gstreamer_<version>_<arch>.deb ("gstreamer" component) with the element
#            in GStreamer's folder of plug-ins and the export command with its manual page.
#            And, for the player's Linux build, VindeluxFan-<version>-linux-x86_64.zip with the
#            plug-in's folder (target package_linux_zip, PackagingLinuxZip.cmake).
set(CPACK_PACKAGE_NAME VindeluxFan)
set(CPACK_PACKAGE_VENDOR "The Vindelux Fan developers")
set(CPACK_PACKAGE_CONTACT "The Vindelux Fan developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Music visualisation plug-in: spinning fans that follow the music")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};runtime;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(bits 32)
  else()
    set(bits 64)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackagingSortedZip.cmake)
  set(CPACK_PACKAGE_FILE_NAME VindeluxFan-${PROJECT_VERSION}-win${bits})
  # A current player finds each plug-in in a folder of its own name under its Plugins folder.
  install(TARGETS VindeluxFan RUNTIME DESTINATION Plugins/VindeluxFan COMPONENT runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT runtime)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/INSTALL-windows.txt
                 ${CMAKE_BINARY_DIR}/packaging/INSTALL.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/INSTALL.txt DESTINATION . COMPONENT runtime)
  # The checksum of the DLL as installed, that is after stripping; sha256sum's format.
  install(CODE [[
    set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(SHA256 "${folder}/Plugins/VindeluxFan/VindeluxFan.dll" sum)
    file(WRITE "${folder}/SHA256SUMS.txt" "${sum} *Plugins/VindeluxFan/VindeluxFan.dll\r\n")
  ]] COMPONENT runtime)
else()
  set(CPACK_GENERATOR DEB)
  # One package per component: the module with fanhost, and the Audacious plug-ins, which only
  # those with that player need.
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL runtime audacious qmmp gstreamer)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME vindelux-fan)
  set(CPACK_DEBIAN_AUDACIOUS_PACKAGE_NAME vindelux-fan-audacious)
  set(CPACK_DEBIAN_QMMP_PACKAGE_NAME vindelux-fan-qmmp)
  set(CPACK_DEBIAN_GSTREAMER_PACKAGE_NAME vindelux-fan-gstreamer)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # dpkg-shlibdeps finds the platform library inside the package through the binaries' $ORIGIN.
  # The options window draws its text with one of these fonts, which no binary links.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "fonts-wine | fonts-dejavu-core")
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
      "The visualisation module, its platform library and fanhost, a small player that drives the module with what the computer plays, a WAV file or a built-in track.")
  # The plug-ins speak one version of Audacious' plug-in interface: the package asks for the
  # version they were built against (Audacious itself would refuse them under another one).
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" audacious_release "${VF_AUDACIOUS_VERSION}")
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" audacious_minor "${audacious_release}")
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\1" audacious_major "${audacious_release}")
  math(EXPR audacious_next "${audacious_minor} + 1")
  set(CPACK_DEBIAN_AUDACIOUS_PACKAGE_DEPENDS
      "vindelux-fan (= ${PROJECT_VERSION}), audacious (>= ${audacious_release}), audacious (<< ${audacious_major}.${audacious_next}~)")
  set(CPACK_DEBIAN_AUDACIOUS_PACKAGE_SECTION sound)
  set(CPACK_COMPONENT_AUDACIOUS_DESCRIPTION
      "Vindelux Fan in Audacious: visualisation plug-ins for its GTK and Qt interfaces (View > Visualizations).")
  # The Qmmp plug-in links Qmmp's own library and Qt 5, which only the Qmmp 1 series has: the
  # package asks for that series from the release it was built against.
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" qmmp_release "${VF_QMMP_VERSION}")
  string(REGEX REPLACE "^([0-9]+)\\..*" "\\1" qmmp_major "${qmmp_release}")
  math(EXPR qmmp_next "${qmmp_major} + 1")
  set(CPACK_DEBIAN_QMMP_PACKAGE_DEPENDS
      "vindelux-fan (= ${PROJECT_VERSION}), qmmp (>= ${qmmp_release}), qmmp (<< ${qmmp_next}~)")
  set(CPACK_DEBIAN_QMMP_PACKAGE_SECTION sound)
  set(CPACK_COMPONENT_QMMP_DESCRIPTION
      "Vindelux Fan in Qmmp: a visualisation plug-in (Settings > Plugins > Visualization).")
  # The element needs only GStreamer's libraries, which dpkg-shlibdeps finds; the export command
  # decodes what GStreamer decodes and encodes with x264, libav's AAC, VP8 and Opus.
  set(CPACK_DEBIAN_GSTREAMER_PACKAGE_DEPENDS
      "vindelux-fan (= ${PROJECT_VERSION}), gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly, gstreamer1.0-libav")
  set(CPACK_DEBIAN_GSTREAMER_PACKAGE_SECTION video)
  set(CPACK_COMPONENT_GSTREAMER_DESCRIPTION
      "Vindelux Fan in GStreamer: the vindeluxfan visualisation element, for any GStreamer player or pipeline, and vindelux-fan-export, which turns a track into a video of the fans faster than it plays.")
  # The platform library they need comes with vindelux-fan, which the build tree holds too.
  # Qmmp keeps its library in a folder of its own, which the player's programs name themselves.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin /usr/lib/qmmp)
  set(libdir lib/vindelux-fan)
  set_target_properties(fanhost PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS VindeluxFan vf_platform fanhost
          RUNTIME DESTINATION ${libdir} COMPONENT runtime LIBRARY DESTINATION ${libdir} COMPONENT runtime)
  # fanhost loads the module beside its own resolved path, so the command is a link to it.
  install(CODE [[
    set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
    file(MAKE_DIRECTORY "${bin}")
    file(CREATE_LINK ../lib/vindelux-fan/fanhost "${bin}/fanhost" SYMBOLIC)
  ]] COMPONENT runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION share/doc/vindelux-fan RENAME copyright
          COMPONENT runtime)

  # The desktop: a menu entry that shows what the computer plays, and fanhost's manual page,
  # compressed the way Debian keeps them (no name or time in the header, so builds repeat).
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/vindelux-fan.desktop DESTINATION share/applications
          COMPONENT runtime)
  set(packaging ${CMAKE_BINARY_DIR}/packaging)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/fanhost.1.in ${packaging}/fanhost.1 @ONLY)
  add_custom_command(OUTPUT ${packaging}/fanhost.1.gz
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${packaging}/fanhost.1 ${packaging}/fanhost.1.gz
    DEPENDS ${packaging}/fanhost.1 VERBATIM)
  set(desktop_files ${packaging}/fanhost.1.gz)
  install(FILES ${packaging}/fanhost.1.gz DESTINATION share/man/man1 COMPONENT runtime)
  # The icon, drawn from the artwork by its generator at build time; the generator is built where
  # the artwork is checked, which is every lane that packs.
  if(TARGET vf_artgen)
    set(icons ${packaging}/icons)
    set(icon_files)
    foreach(size IN ITEMS 48 128 256)
      list(APPEND icon_files ${icons}/${size}x${size}/apps/vindelux-fan.png)
    endforeach()
    add_custom_command(OUTPUT ${icon_files}
      COMMAND vf_artgen --icons ${icons}
      DEPENDS vf_artgen VERBATIM)
    list(APPEND desktop_files ${icon_files})
    install(DIRECTORY ${icons}/ DESTINATION share/icons/hicolor COMPONENT runtime)
  endif()
  add_custom_target(vf_desktop_files ALL DEPENDS ${desktop_files})

  # The Audacious plug-ins beside the module they load, linked into the player's own folder of
  # visualisations (the only one it looks in).
  install(TARGETS vf_audacious_gtk vf_audacious_qt LIBRARY DESTINATION ${libdir} COMPONENT audacious)
  string(REGEX REPLACE "^/usr/" "" audacious_visualisations "${VF_AUDACIOUS_PLUGIN_DIR}/Visualization")
  file(RELATIVE_PATH to_libdir /usr/${audacious_visualisations} /usr/${libdir})
  install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${audacious_visualisations}\")
    file(MAKE_DIRECTORY \"\${folder}\")
    foreach(toolkit IN ITEMS gtk qt)
      file(CREATE_LINK ${to_libdir}/vindelux-fan-\${toolkit}.so \"\${folder}/vindelux-fan-\${toolkit}.so\" SYMBOLIC)
    endforeach()
  " COMPONENT audacious)

  # The Qmmp plug-in beside the others, linked into Qmmp's folder of visualisations (the only one
  # it looks in).
  install(TARGETS vf_qmmp LIBRARY DESTINATION ${libdir} COMPONENT qmmp)
  string(REGEX REPLACE "^/usr/" "" qmmp_visualisations "${VF_QMMP_VISUAL_DIR}")
  file(RELATIVE_PATH to_libdir /usr/${qmmp_visualisations} /usr/${libdir})
  install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${qmmp_visualisations}\")
    file(MAKE_DIRECTORY \"\${folder}\")
    file(CREATE_LINK ${to_libdir}/libvindelux-fan.so \"\${folder}/libvindelux-fan.so\" SYMBOLIC)
  " COMPONENT qmmp)

  # The element straight in GStreamer's folder of plug-ins (its scanner takes only files there),
  # finding the platform library by its written path; the export command beside the other
  # commands, with its manual page.
  string(REGEX REPLACE "^/usr/" "" gstreamer_plugins "${VF_GST_PLUGIN_DIR}")
  install(TARGETS vf_gst_plugin LIBRARY DESTINATION ${gstreamer_plugins} COMPONENT gstreamer)
  if(TARGET vindelux-fan-export)
    set_target_properties(vindelux-fan-export PROPERTIES INSTALL_RPATH /usr/${libdir})
    install(TARGETS vindelux-fan-export RUNTIME DESTINATION bin COMPONENT gstreamer)
    add_custom_command(OUTPUT ${packaging}/vindelux-fan-export.1.gz
      COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip
              ${PROJECT_SOURCE_DIR}/packaging/vindelux-fan-export.1 ${packaging}/vindelux-fan-export.1.gz
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/vindelux-fan-export.1 VERBATIM)
    add_custom_target(vf_export_manual ALL DEPENDS ${packaging}/vindelux-fan-export.1.gz)
    install(FILES ${packaging}/vindelux-fan-export.1.gz DESTINATION share/man/man1 COMPONENT gstreamer)
  endif()

  add_custom_target(package_linux_zip
    COMMAND ${CMAKE_COMMAND} -DTREE=${CMAKE_BINARY_DIR} -DOUT=${CMAKE_BINARY_DIR}/linux-zip
            -DVERSION=${PROJECT_VERSION} -DSOURCE=${PROJECT_SOURCE_DIR}
            -P ${CMAKE_CURRENT_LIST_DIR}/PackagingLinuxZip.cmake
    DEPENDS VindeluxFan vf_platform VERBATIM)
endif()

include(CPack)
