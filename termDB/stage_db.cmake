# Creates a database file from an SQL script only when the file does not exist yet, so that a user's
# database is never overwritten by a build or an install. The file appears whole or not at all: the script
# runs into a temporary file beside it, which is renamed when it succeeded.
# Usage: cmake -DSQLITE3=<sqlite3 program> -DSQL=<script.sql> -DDB=<target.db> -P stage_db.cmake
foreach(var SQLITE3 SQL DB)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "stage_db.cmake: ${var} is not set")
  endif()
endforeach()

if(EXISTS "${DB}")
  return()
endif()

get_filename_component(db_dir "${DB}" DIRECTORY)
file(MAKE_DIRECTORY "${db_dir}")
set(tmp "${DB}.tmp-staging")
file(REMOVE "${tmp}")
execute_process(COMMAND "${SQLITE3}" -bail "${tmp}" INPUT_FILE "${SQL}"
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  file(REMOVE "${tmp}")
  message(FATAL_ERROR "Could not create ${DB} from ${SQL}: ${err}")
endif()
file(RENAME "${tmp}" "${DB}")
message(STATUS "Created ${DB}")
