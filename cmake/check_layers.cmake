# Fails when a file includes a header of a layer it must not know:
#   orm/                 nothing under data/ (the database layer knows no record)
#   data/models/         no service (records reach services through narrow interfaces)
#   logic/               nothing under data/providers/
#   the service base     no concrete service (the registration passes the links)
# Run as a test: cmake -DSOURCE_DIR=<src/app> -P check_layers.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake needs -DSOURCE_DIR=<src/app>")
endif()

set(broken "")
function(forbid glob pattern why)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${glob})
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"${pattern}")
    foreach(line ${lines})
      file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
      string(STRIP "${line}" line)
      list(APPEND broken "${relative}: ${line} (${why})")
    endforeach()
  endforeach()
  set(broken "${broken}" PARENT_SCOPE)
endfunction()

forbid("orm/*" "data/" "orm/ knows no application table")
forbid("data/models/*" "data/providers/[^\"]*provider[^\"/]*\\.h\"" "a record includes no service")
forbid("logic/*" "data/providers/" "logic/ depends on no service")
forbid("common_functionality_framework/main_api_controller.*" "data/providers/"
  "the service base includes no concrete service")

if(broken)
  list(JOIN broken "\n  " text)
  message(FATAL_ERROR "layer rules broken:\n  ${text}")
endif()
