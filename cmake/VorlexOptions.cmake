# Build settings shared by every target: link `vorlex_options` instead of editing global flags.
add_library(vorlex_options INTERFACE)
target_compile_features(vorlex_options INTERFACE cxx_std_20)
set_target_properties(vorlex_options PROPERTIES INTERFACE_CXX_EXTENSIONS OFF)
target_compile_options(vorlex_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-qual -Wformat=2)
if(VORLEX_WARNINGS_AS_ERRORS)
  target_compile_options(vorlex_options INTERFACE -Werror)
endif()
target_compile_definitions(vorlex_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_USE_QSTRINGBUILDER QT_DISABLE_DEPRECATED_BEFORE=0x060400)
if(VORLEX_SANITIZE)
  target_compile_options(vorlex_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(vorlex_options INTERFACE -fsanitize=address,undefined)
endif()
if(VORLEX_FUZZ)
  target_compile_options(vorlex_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(vorlex_options INTERFACE -fsanitize=address,undefined)
endif()

# vorlex_add_library(NAME SOURCES...): one static library per src/ folder, headers included as "module/x.h".
function(vorlex_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC vorlex_options)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
