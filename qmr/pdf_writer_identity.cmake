# The PDF writer's build identity, written at build time into OUTPUT (a
# header) as QMR_PDF_WRITER_IDENTITY, with QMR_PDF_WRITER_FROM_PROGRAM:
#   cmake -DOUTPUT=<header> -DCONFIGURATION=<hash> -DFROM_PROGRAM=<path>
#         -DHEADERS=<h1|h2|...> -P pdf_writer_identity.cmake
# CONFIGURATION is the hash of the version, the compiler and its flags; the
# headers are those that define package_contents, so that a change to any
# of them gives another identity.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" headers "${HEADERS}")
set(text "${CONFIGURATION}")
foreach(header IN LISTS headers)
  file(READ "${header}" bytes)
  string(APPEND text "\n${bytes}")
endforeach()
string(SHA256 identity "${text}")
set(header_text "// Made by the build (qmr/pdf_writer_identity.cmake): do not edit.\n#pragma once\n#define QMR_PDF_WRITER_IDENTITY \"${identity}\"\n#define QMR_PDF_WRITER_FROM_PROGRAM \"${FROM_PROGRAM}\"\n")
file(WRITE "${OUTPUT}" "${header_text}")
