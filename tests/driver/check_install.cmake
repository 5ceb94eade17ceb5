# Installs the build into a scratch prefix and checks that a user finds the program, the
# transmitter files and the manual page where a console program puts them.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(path bin/dialgp share/dialgp/FWGS72. share/dialgp/FNAD. share/dialgp/FWGS84.
             share/man/man1/dialgp.1)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
