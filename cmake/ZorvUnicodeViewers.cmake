# The five programs once more in the Unicode character set, built beside
# the multi-byte build in <build>/unicode (only the viewers, the console
# tools, zorv.dll and the framework's in-process tests), so the suite can
# run the programs' end-to-end tests and the framework tests against both
# builds.  Its bin folder is ZORV_UNICODE_VIEWER_BIN.
include(ExternalProject)

set(ZORV_UNICODE_VIEWER_BIN ${CMAKE_BINARY_DIR}/unicode/bin)
ExternalProject_Add(zorv_unicode_viewers
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/unicode
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DZORV_UNICODE=ON
    # The x264 of this tree (simulator/h264), built once for both.
    -DZORV_X264_DIR=${CMAKE_BINARY_DIR}/x264
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target zorvDialogBased zorvDocumentView
    zorvH264Acquisition zorvAudioAcquisition zorvYuvAcquisition zorv framework_tests
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD OFF)
