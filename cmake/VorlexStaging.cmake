# vorlex_stage_files(TARGET_NAME DEST_SUBDIR FILES...): copy data files into the program folder at build time.
function(vorlex_stage_files target subdir)
  set(outputs)
  foreach(f ${ARGN})
    get_filename_component(fname ${f} NAME)
    set(out ${VORLEX_DIST_DIR}/${subdir}/${fname})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLEX_DIST_DIR}/${subdir}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${out}
      DEPENDS ${f} VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  install(FILES ${ARGN} DESTINATION ${VORLEX_INSTALL_DIR}/${subdir})
endfunction()
