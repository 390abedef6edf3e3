# The module graph the build enforces. A file of src/<module> (and of tests/<module>) may include headers of its
# own module and of the modules below it, directly or through others, and of no other; each target built from
# src/ links exactly the modules its files include. The core test `module_dependencies`
# (cmake/check_module_dependencies.py) checks both, plus where the C libraries' headers may appear. A header
# named *_p.h is private to its module: only the module's own files and tests include it.
#
# One line per module: "module: the modules it depends on directly". The rule, lowest first:
#   xml <- model <- {terminology, sources} <- collection <- {ontology, capture} <- ui <- app
# A new module needs its line here, its add_subdirectory in the top-level CMakeLists.txt and its row in
# docs/architecture.md.
set(VORLEX_MODULE_GRAPH
  "xml:"
  "model: xml"
  "terminology: model"
  "sources: model"
  "collection: terminology sources"
  "ontology: collection"
  "capture: collection"
  "ui: ontology capture"
  "app: ui")

# Third-party headers and the one module that may include them (the converter in tools/ is a separate
# program and reads with libxml2 itself). Qt Gui and Qt Widgets headers: only ui and app, so that every other
# module builds with Qt Core alone (the core-only preset).
set(VORLEX_HEADER_OWNERS
  "libxml: xml"
  "libxslt: xml"
  "libexslt: xml"
  "sqlite3.h: terminology"
  "QtGui: ui app"
  "QtWidgets: ui app")

# Collects every build-system target below `dir` into the variable `out`.
function(_vorlex_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _vorlex_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_vorlex_json_list out)
  set(items)
  foreach(item ${ARGN})
    string(REPLACE "\\" "\\\\" item "${item}")
    string(REPLACE "\"" "\\\"" item "${item}")
    list(APPEND items "\"${item}\"")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

# Writes <build>/module_targets.json for the check (the graph, the header owners, every target's source files
# and direct link libraries) and registers the check as a core test. Call once, after every add_subdirectory.
function(vorlex_add_module_check)
  _vorlex_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(rows)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      set(links)
    endif()
    set(paths)
    foreach(src ${sources})
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE abs)
      list(APPEND paths ${abs})
    endforeach()
    _vorlex_json_list(paths_json ${paths})
    _vorlex_json_list(links_json ${links})
    list(APPEND rows "    \"${target}\": {\"sources\": ${paths_json}, \"links\": ${links_json}}")
  endforeach()
  list(JOIN rows ",\n" rows_text)

  # Qt's header root (the folder holding QtCore/, QtGui/, ...), to tell a Qt Gui header from a Qt Core one.
  get_target_property(qt_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(qt_root "")
  foreach(d ${qt_dirs})
    if(d MATCHES "/QtCore$")
      cmake_path(GET d PARENT_PATH qt_root)
    endif()
  endforeach()

  if(VORLEX_BUILD_GUI)
    set(gui true)
  else()
    set(gui false)
  endif()
  _vorlex_json_list(graph_json ${VORLEX_MODULE_GRAPH})
  _vorlex_json_list(owners_json ${VORLEX_HEADER_OWNERS})
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/module_targets.json CONTENT "{
  \"source_dir\": \"${PROJECT_SOURCE_DIR}\",
  \"qt_include_root\": \"${qt_root}\",
  \"gui\": ${gui},
  \"graph\": ${graph_json},
  \"header_owners\": ${owners_json},
  \"targets\": {
${rows_text}
  }
}
" @ONLY)

  find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)
  add_test(NAME module_dependencies
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/check_module_dependencies.py
            ${CMAKE_BINARY_DIR}/module_targets.json)
  set_tests_properties(module_dependencies PROPERTIES LABELS core TIMEOUT 120)
endfunction()
