# What `cmake --install` puts in place and how CPack makes the .deb from it. The starter service
# database is built here from data/services.csv by the project's own tool.

include(GNUInstallDirs)

set(SV_DATA_DIR ${CMAKE_INSTALL_DATADIR}/sorvanta)
set(SV_FULL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/sorvanta)
set(SV_RELEASE_DATE 2026-12-16)
# Who answers for the package: the Maintainer field and the changelog's signature.
set(SV_MAINTAINER "Sorvanta developers <sorvanta@example.org>" CACHE STRING "Maintainer of the Debian package")
set(SV_BUILD_DATA_DIR ${PROJECT_BINARY_DIR}/share/sorvanta)
set(SV_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(SV_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

# The database in the build tree, where the program finds it when it is run from there.
add_custom_command(
  OUTPUT ${SV_BUILD_DATA_DIR}/Sorvanta.dbf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SV_BUILD_DATA_DIR}
  COMMAND dbfbuild ${PROJECT_SOURCE_DIR}/data/services.csv ${SV_BUILD_DATA_DIR}/Sorvanta.dbf
  DEPENDS dbfbuild ${PROJECT_SOURCE_DIR}/data/services.csv
  COMMENT "Building the starter service database"
  VERBATIM)
add_custom_target(service_database ALL DEPENDS ${SV_BUILD_DATA_DIR}/Sorvanta.dbf)
add_dependencies(sorvanta service_database)

# The user guide (Help > General Help) beside the database: in the build tree, where the program
# finds it when run from there, and in the installed data folder.
file(GLOB SV_GUIDE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/guide/*)
set(sv_guide_outputs)
foreach(source ${SV_GUIDE_SOURCES})
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${SV_BUILD_DATA_DIR}/guide/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SV_BUILD_DATA_DIR}/guide
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${SV_BUILD_DATA_DIR}/guide/${name}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND sv_guide_outputs ${SV_BUILD_DATA_DIR}/guide/${name})
endforeach()
add_custom_target(user_guide ALL DEPENDS ${sv_guide_outputs})
add_dependencies(sorvanta user_guide)

# The program looks for the starter database relative to its own folder: first where an install
# puts it, then where the build tree keeps it.
file(RELATIVE_PATH sv_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${SV_FULL_DATA_DIR})
get_target_property(sv_program_dir sorvanta BINARY_DIR)
get_target_property(sv_program_out sorvanta RUNTIME_OUTPUT_DIRECTORY)
if(sv_program_out)
  set(sv_program_dir ${sv_program_out})
endif()
file(RELATIVE_PATH sv_build_data_from_bin ${sv_program_dir} ${SV_BUILD_DATA_DIR})
target_compile_definitions(sorvanta PRIVATE SV_DATA_DIR_FROM_BIN="${sv_data_from_bin}"
                                            SV_BUILD_DATA_DIR_FROM_BIN="${sv_build_data_from_bin}")

# Files that name the version or the install folders.
configure_file(${SV_PACKAGING_DIR}/io.github.sorvanta.Sorvanta.metainfo.xml.in
               ${SV_PACKAGING_OUT}/io.github.sorvanta.Sorvanta.metainfo.xml @ONLY)

# Manual pages and the changelog, compressed as Debian wants them (no name or time in the gzip
# header, so the same input gives the same bytes).
find_program(SV_GZIP gzip REQUIRED)
set(sv_compressed)
foreach(page sorvanta.1 radiosim.1)
  configure_file(${SV_PACKAGING_DIR}/${page}.in ${SV_PACKAGING_OUT}/${page} @ONLY)
  add_custom_command(
    OUTPUT ${SV_PACKAGING_OUT}/${page}.gz
    COMMAND ${SV_GZIP} -9nf -k ${SV_PACKAGING_OUT}/${page}
    DEPENDS ${SV_PACKAGING_OUT}/${page}
    VERBATIM)
  list(APPEND sv_compressed ${SV_PACKAGING_OUT}/${page}.gz)
endforeach()
configure_file(${SV_PACKAGING_DIR}/changelog.in ${SV_PACKAGING_OUT}/changelog @ONLY)
add_custom_command(
  OUTPUT ${SV_PACKAGING_OUT}/changelog.gz
  COMMAND ${SV_GZIP} -9nf -k ${SV_PACKAGING_OUT}/changelog
  DEPENDS ${SV_PACKAGING_OUT}/changelog
  VERBATIM)
list(APPEND sv_compressed ${SV_PACKAGING_OUT}/changelog.gz)
add_custom_target(packaging_files ALL DEPENDS ${sv_compressed})

install(TARGETS sorvanta radiosim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${SV_PACKAGING_DIR}/sorvanta.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SV_PACKAGING_DIR}/sorvanta.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${SV_PACKAGING_DIR}/sorvanta-frq.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME sorvanta.xml)
install(FILES ${SV_PACKAGING_OUT}/io.github.sorvanta.Sorvanta.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${SV_PACKAGING_OUT}/sorvanta.1.gz ${SV_PACKAGING_OUT}/radiosim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SV_GUIDE_SOURCES} DESTINATION ${SV_DATA_DIR}/guide)
install(FILES ${SV_BUILD_DATA_DIR}/Sorvanta.dbf ${PROJECT_SOURCE_DIR}/data/services.csv DESTINATION ${SV_DATA_DIR})
install(FILES ${SV_PACKAGING_DIR}/examples/marine-vhf.frq ${SV_PACKAGING_DIR}/examples/airband.frq
              ${SV_PACKAGING_DIR}/examples/handhelds.frq ${SV_PACKAGING_DIR}/examples/start-scan.frq
              ${SV_PACKAGING_DIR}/examples/sorvanta-scan.service
        DESTINATION ${SV_DATA_DIR}/examples)
install(FILES ${SV_PACKAGING_DIR}/copyright ${SV_PACKAGING_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Its Depends line comes from the shared libraries the binaries link
# (dpkg-shlibdeps); only what is loaded at run time without being linked is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tune, scan and search a scanner radio over a serial port")
set(CPACK_PACKAGE_DESCRIPTION
    "Sorvanta drives a communications receiver (a scanner radio) over a serial
port: an on-screen front panel, 1000 memory channels with 100 scan banks and
100 search banks, and scanning or searching for days while every signal is
counted, time-stamped and logged. It reads and writes plain-text frequency
files, names services from a dBase service database (a starter database of
public allocations is included) and runs headless on servers. The radiosim
tool simulates a receiver on a pseudo-terminal in each of five protocols:
Icom CI-V, Optoelectronics CI-V, Kenwood, AOR AR3000A and AOR AR8000.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system plugin of Qt is loaded at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The seven-segment face of the frequency display; without it a substitute face is used.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dseg")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
