# Packages made by CPack from the install rules of cmake/install.cmake, the version that of
# project(): `cpack -G DEB` in a Linux build (zelcor_1.1.0-1_amd64.deb), `cpack -G ZIP` in the
# Windows build (zelcor-1.1.0-win64.zip). scripts/package makes both.

set(ZELCOR_PACKAGE_CONTACT "The zelcor developers <zelcor@example.org>"
    CACHE STRING "Maintainer of the packages: name <address>")

set(CPACK_PACKAGE_NAME zelcor)
set(CPACK_PACKAGE_VENDOR "The zelcor developers")
set(CPACK_PACKAGE_CONTACT "${ZELCOR_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "property tables of hydrogen-oxygen combustion species")
# The lines of the Debian description: one paragraph, each line within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "zelcor computes tables of thermodynamic and transport properties of the
species of hydrogen-oxygen combustion (H2O, O2, H2, H, O, OH and liquid
water) on a grid of temperatures: specific heat, enthalpy, entropy, Gibbs
function, ratio of specific heats, viscosity and thermal conductivity, from
NASA polynomial fits. It writes a data summary and seven tables as
fixed-format text reports, opens the run parameters and the summary in an
editor, and draws the seven tables with gnuplot.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  # The zip unpacks into one folder of its own, zelcor-1.1.0-win64\.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # One package per component: zelcor (the program) and, where the module is built, python3-zelcor.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL zelcor)
  set(CPACK_DEBIAN_ZELCOR_PACKAGE_NAME zelcor)
  set(CPACK_DEBIAN_ZELCOR_PACKAGE_RECOMMENDS gnuplot)
  set(CPACK_COMPONENT_ZELCOR_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  if(TARGET zelcor_python)
    list(APPEND CPACK_COMPONENTS_ALL python)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-zelcor)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
    # The first line the synopsis, the rest the extended description.
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION
        "Python module of zelcor, exact hydrogen-oxygen property tables
The zelcor module gives Python and NumPy the doubles of the zelcor program:
the species properties of its tables on arrays of temperatures, the tables
of a grid as its CSV files hold them, the findings of its input check, and
the import and export of its coefficient files.")
    # The interpreter the module was built for, and the NumPy of its C interface, as Debian's
    # own extension packages depend on them.
    execute_process(COMMAND dpkg-query -W -f=\${Provides} python3-numpy
                    OUTPUT_VARIABLE numpy_provides ERROR_QUIET)
    string(REGEX MATCH "python3-numpy-abi[0-9]+" numpy_abi "${numpy_provides}")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "python3 (>= ${ZELCOR_PYTHON_VERSION}~), python3 (<< ${ZELCOR_PYTHON_NEXT}), python3-numpy")
    if(numpy_abi)
      string(APPEND CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS ", ${numpy_abi}")
    endif()
  endif()
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # What Debian wants beyond `cmake --install`, done in the staging folder just before the
  # package is made: the copyright file, the changelog, the man page compressed.
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian_staging.cmake.in
                 ${CMAKE_CURRENT_BINARY_DIR}/debian_staging.cmake @ONLY)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/debian_staging.cmake)
endif()

include(CPack)
