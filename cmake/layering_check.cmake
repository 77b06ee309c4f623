# The layering of the sources, checked on every test run:
#   cmake -DQUENMAR_SOURCE_DIR=<tree> -P layering_check.cmake
# Each folder includes only the project headers of the folders its row
# names (the libraries each depend on those before them; kettro on the
# platform layer alone), and the system's own interfaces (the window
# systems, the Win32 and POSIX process, device and directory calls) are
# included only beneath platform/, in the one folder of their system.
# Tests, fuzz targets and benchmarks may include what they check.
cmake_minimum_required(VERSION 3.25)

set(allowed_includes
  "analysis:analysis"
  "platform:platform"
  "ui:platform,ui"
  "documents:analysis,platform,documents"
  "qmr:analysis,platform,documents,qmr"
  "quenmar:analysis,platform,ui,documents,quenmar"
  "kettro:platform,kettro")
set(project_folders analysis platform ui documents qmr quenmar kettro testing)

# header pattern : the folders beneath platform/ that may include it
set(system_headers
  "SDL:platform/window_sdl2"
  "windows\\.h:platform/windows,platform/window_win32"
  "winspool\\.h:platform/windows"
  "shellapi\\.h:platform/windows"
  "dirent\\.h:platform/posix"
  "dlfcn\\.h:platform/posix"
  "termios\\.h:platform/posix"
  "spawn\\.h:platform/posix"
  "poll\\.h:platform/posix"
  "sys/wait\\.h:platform/posix")

set(faults "")
foreach(row IN LISTS allowed_includes)
  string(REPLACE ":" ";" parts "${row}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB_RECURSE sources RELATIVE ${QUENMAR_SOURCE_DIR}
       ${QUENMAR_SOURCE_DIR}/${folder}/*.cpp ${QUENMAR_SOURCE_DIR}/${folder}/*.h)
  list(FILTER sources EXCLUDE REGEX "/(tests|fuzz)/")
  foreach(source IN LISTS sources)
    file(STRINGS ${QUENMAR_SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_0-9]+)/")
        set(named ${CMAKE_MATCH_1})
        if(named IN_LIST project_folders AND NOT named IN_LIST allowed)
          list(JOIN allowed ", " allowed_text)
          string(APPEND faults "  ${source}: ${line} (${folder}/ may include ${allowed_text})\n")
        endif()
      endif()
      if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(header ${CMAKE_MATCH_1})
        foreach(entry IN LISTS system_headers)
          string(REPLACE ":" ";" entry_parts "${entry}")
          list(GET entry_parts 0 pattern)
          list(GET entry_parts 1 places)
          if(header MATCHES "^${pattern}")
            string(REPLACE "," ";" places "${places}")
            set(placed FALSE)
            foreach(place IN LISTS places)
              if(source MATCHES "^${place}/")
                set(placed TRUE)
              endif()
            endforeach()
            if(NOT placed)
              list(JOIN places ", " places_text)
              string(APPEND faults "  ${source}: <${header}> (only in ${places_text})\n")
            endif()
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes across the layers:\n${faults}")
endif()
message(STATUS "The layers hold.")
